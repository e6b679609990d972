/*
 * Keeps cloud accounts as folders on the local disk, with the blobs as files and the tables as
 * JSON, and picks between this service and the REST one. Each request first passes autentica,
 * directly or through blobs or linhas, and only then touches the account's data; Amazon accounts
 * are refused tables before that. Blob calls work on files under the container's "blobs" folder,
 * while the three entity changes share grava, which rewrites the whole table. Changes that succeed
 * go to registra for the ledger. The objects hold only paths and a key digest, so two objects on
 * one account see the same data.
 */
#include "cloudstorage.h"

#include <platform/roots.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <algorithm>

// Case does not matter, and a text other than "Amazon", the empty one included, means Azure.
CloudConnectionType StrToCloudConnectionType(const QString &tipo)
{
    return tipo.compare(QLatin1String("Amazon"), Qt::CaseInsensitive) == 0 ? CloudConnectionType::cctAmazon
                                                                           : CloudConnectionType::cctAzure;
}

TCloudStorageService::~TCloudStorageService() = default;

// Doubles the quotes inside the key so they do not end the literal: O'Neil gives PartitionKey eq
// 'O''Neil'. QueryEntities undoes this, so the two must change together.
QString FiltroPartitionKey(const QString &chave)
{
    QString literal = chave;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("PartitionKey eq '") + literal + QLatin1Char('\'');
}

// A blank address selects the local folders; one that is filled in selects the REST service.
std::shared_ptr<TCloudStorageService> CreateStorageService(const TCloudConnection &conexao)
{
    return conexao.Endereco.trimmed().isEmpty() ? CreateEmulatorService(conexao) : CreateRestService(conexao);
}

namespace {

// A first character, 1 to 61 in the middle and a last one make 3 to 63 in all, with no hyphen at
// either end. Capitals are refused.
const QRegularExpression kEmuNomeContainer(QStringLiteral("^[a-z0-9]([a-z0-9-]{1,61}[a-z0-9])$"));
// A letter and then 2 to 62 more characters, so also 3 to 63.
const QRegularExpression kEmuNomeTabela(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{2,62}$"));
// The one filter form understood here, as FiltroPartitionKey writes it. Inside the literal a quote
// counts only when doubled; a single one ends it.
const QRegularExpression kEmuFiltro(QStringLiteral("^PartitionKey eq '((?:[^']|'')*)'$"));

// The ledger of every account is appended by job threads too.
QMutex g_emuLedger;

// A blob's name becomes a path below the container's folder, so names that would lead elsewhere or
// not map to one plain path are refused. "a/b.xml" passes; "/a", "a//b", "a/" and "a/../b" do not.
bool emuNomeBlobValido(const QString &nome)
{
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return false;
    for (const QString &parte : nome.split(QLatin1Char('/')))
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    return true;
}

// Each account is a folder; its key is fixed by its first use and a request with another key is
// refused, as the service refuses a bad signature. Every change is written to the account's
// ledger ("ledger.log": operation, container/name, content type, size).
class CloudEmulatorService : public TCloudStorageService {
public:
    // Only works out paths and the digest; the disk is first touched by a request. The account
    // name is lowercased, so "Loja" and "loja" share a folder. A name that could not be a single
    // folder is merely marked here, and autentica refuses it later.
    explicit CloudEmulatorService(const TCloudConnection &c)
        : m_azure(c.Type == CloudConnectionType::cctAzure),
          m_conta(PlatformRoots::allUsersData()
                  + (m_azure ? QStringLiteral("azure-emulator/") : QStringLiteral("amazon-emulator/"))
                  + c.AccountName.toLower() + QLatin1Char('/')),
          m_contaValida(!c.AccountName.trimmed().isEmpty() && !c.AccountName.contains(QLatin1Char('/'))
                        && !c.AccountName.contains(QLatin1Char('\\')) && !c.AccountName.contains(QLatin1String(".."))),
          m_chave(QCryptographicHash::hash(c.AccountKey.toUtf8(), QCryptographicHash::Sha256).toHex())
    {
    }

    CloudResposta ListContainers(QStringList &nomes) override
    {
        nomes.clear();
        if (const CloudResposta a = autentica(); !a.ok)
            return a;
        // The account folder also holds the tables, and a folder counts as a container only when
        // it has "blobs" inside, so both kinds of stranger are filtered out.
        nomes = QDir(m_conta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        nomes.removeAll(QStringLiteral("tabelas"));
        nomes.erase(std::remove_if(nomes.begin(), nomes.end(),
                                   [this](const QString &n) {
                                       return !QFileInfo::exists(m_conta + n + QStringLiteral("/blobs"));
                                   }),
                    nomes.end());
        return CloudResposta::sucesso();
    }

    CloudResposta CreateContainer(const QString &nome, int acesso) override
    {
        if (const CloudResposta a = autentica(); !a.ok)
            return a;
        if (!containerValido(nome))
            return CloudResposta::falha(nomeInvalido());
        // The "blobs" folder is the mark that a container exists; blobs() and ListContainers go by
        // the same test.
        if (QFileInfo::exists(m_conta + nome + QStringLiteral("/blobs")))
            return CloudResposta::falha(
                m_azure ? QStringLiteral("The specified container already exists.")
                        : QStringLiteral(
                            "Your previous request to create the named bucket succeeded and you already own it."));
        if (!QDir().mkpath(m_conta + nome + QStringLiteral("/blobs")))
            return CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
        // The access level sits beside "blobs" and not in it, so ListBlobs does not meet it as a
        // blob.
        QFile f(m_conta + nome + QStringLiteral("/acesso"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(acesso));
        registra("CREATE", nome, QString(), 0);
        return CloudResposta::sucesso();
    }

    CloudResposta DeleteContainer(const QString &nome) override
    {
        QString raiz;
        if (const CloudResposta a = blobs(nome, raiz); !a.ok)
            return a;
        // Removes the container's whole folder, the access file and all blobs included.
        if (!QDir(m_conta + nome).removeRecursively())
            return CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
        registra("DROP", nome, QString(), 0);
        return CloudResposta::sucesso();
    }

    // Lists the blobs under a prefix, folding those that share a deeper folder into one entry.
    // With prefix "a/" and delimiter "/", the blobs a/b/1.xml, a/b/2.xml and a/c.xml give the
    // folder entry "a/b/" and then the blob a/c.xml. An empty delimiter lists every blob with the
    // prefix.
    CloudResposta ListBlobs(const QString &container, const QString &prefixo, const QString &delimitador,
                            QList<CloudBlobInfo> &lista) override
    {
        lista.clear();
        QString raiz;
        if (const CloudResposta a = blobs(container, raiz); !a.ok)
            return a;
        QStringList nomes;
        QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
        // raiz ends in a slash, so cutting its length leaves the blob's name just as PutBlob
        // received it.
        while (it.hasNext())
            nomes << it.next().mid(raiz.size());
        // The directory walk promises no order; sorting makes the listing the same each time.
        std::sort(nomes.begin(), nomes.end());
        QStringList prefixos;
        for (const QString &nome : std::as_const(nomes)) {
            if (!nome.startsWith(prefixo))
                continue;
            // The search starts after the prefix, so a delimiter within the prefix itself does not
            // fold anything.
            const qsizetype corte = delimitador.isEmpty() ? -1 : nome.indexOf(delimitador, prefixo.size());
            if (corte >= 0) {
                const QString p = nome.left(corte + delimitador.size());
                if (!prefixos.contains(p)) {
                    prefixos << p;
                    lista << CloudBlobInfo{p, QString(), true};
                }
                continue;
            }
            const QDateTime quando = QFileInfo(raiz + nome).lastModified().toUTC();
            // The C locale keeps day and month names in English whatever the station's language,
            // as this date form needs.
            lista << CloudBlobInfo{
                nome, QLocale::c().toString(quando, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")), false};
        }
        return CloudResposta::sucesso();
    }

    CloudResposta PutBlob(const QString &container, const QString &nome, const QByteArray &conteudo,
                          const QString &tipoConteudo) override
    {
        QString raiz;
        if (const CloudResposta a = blobs(container, raiz); !a.ok)
            return a;
        if (!emuNomeBlobValido(nome))
            return CloudResposta::falha(nomeInvalido());
        const QString destino = raiz + nome;
        // The slashes in a name are real folders here, and they must exist before the file can be
        // opened.
        QDir().mkpath(QFileInfo(destino).path());
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves the earlier blob whole.
        QSaveFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly) || saida.write(conteudo) < 0 || !saida.commit())
            return CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
        registra("PUT", container + QLatin1Char('/') + nome, tipoConteudo, conteudo.size());
        return CloudResposta::sucesso();
    }

    CloudResposta GetBlob(const QString &container, const QString &nome, QByteArray &conteudo) override
    {
        conteudo.clear();
        QString raiz;
        if (const CloudResposta a = blobs(container, raiz); !a.ok)
            return a;
        QFile origem(raiz + nome);
        // The name is tested before the open, so a refused name is not read from disk and looks to
        // the caller like a missing blob.
        if (!emuNomeBlobValido(nome) || !origem.open(QIODevice::ReadOnly))
            return CloudResposta::falha(semBlob());
        conteudo = origem.readAll();
        return CloudResposta::sucesso();
    }

    CloudResposta DeleteBlob(const QString &container, const QString &nome) override
    {
        QString raiz;
        if (const CloudResposta a = blobs(container, raiz); !a.ok)
            return a;
        if (!emuNomeBlobValido(nome))
            return CloudResposta::falha(semBlob());
        if (!QFile::remove(raiz + nome)) {
            // S3 answers a key that is not there as deleted.
            if (!m_azure && !QFileInfo::exists(raiz + nome))
                return CloudResposta::sucesso();
            return CloudResposta::falha(semBlob());
        }
        // A folder left empty is no folder any more, as in the service.
        QDir pasta = QFileInfo(raiz + nome).dir();
        // raiz ends in a slash and absolutePath does not, hence the + 1: for a raiz of "/c/blobs/"
        // (9), "/c/blobs/a" gives 11 and may go, while "/c/blobs" gives 9 and stops the climb. The
        // container so survives the loss of its last blob.
        while (pasta.absolutePath().size() + 1 > raiz.size() && pasta.isEmpty() && pasta.rmdir(pasta.absolutePath()))
            pasta.cdUp();
        registra("DELETE", container + QLatin1Char('/') + nome, QString(), 0);
        return CloudResposta::sucesso();
    }

    CloudResposta InsertEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        return grava(tabela, linha, 'I');
    }
    CloudResposta UpdateEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        return grava(tabela, linha, 'U');
    }
    CloudResposta DeleteEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        return grava(tabela, linha, 'D');
    }

    CloudResposta QueryEntities(const QString &tabela, const QString &filtro, QList<TCloudEntity> &r,
                                QString &xml) override
    {
        r.clear();
        xml.clear();
        QList<TCloudEntity> todas;
        if (const CloudResposta a = linhas(tabela, todas); !a.ok)
            return a;
        // The table is read before the filter is checked, so a missing table is reported ahead of
        // a bad filter.
        const QRegularExpressionMatch m = kEmuFiltro.match(filtro);
        if (!m.hasMatch())
            return CloudResposta::falha(QStringLiteral("One of the request inputs is not valid."));
        const QString chave = m.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
        // The matching rows are returned twice, as entities in r and as this feed text; with no
        // match, r is empty and the feed has no entries.
        xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><feed>");
        for (const TCloudEntity &e : std::as_const(todas)) {
            if (e.value(QStringLiteral("PartitionKey")) != chave)
                continue;
            r << e;
            xml += QStringLiteral("<entry><content><properties>");
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
            xml += QStringLiteral("</properties></content></entry>");
        }
        xml += QStringLiteral("</feed>");
        return CloudResposta::sucesso();
    }

private:
    QString nomeInvalido() const
    {
        return m_azure ? QStringLiteral("The specifed resource name contains invalid characters.")
                       : QStringLiteral("The specified bucket is not valid.");
    }
    QString semBlob() const
    {
        return m_azure ? QStringLiteral("The specified blob does not exist.")
                       : QStringLiteral("The specified key does not exist.");
    }
    // Azure alone has the special container "$root", which the pattern would refuse.
    bool containerValido(const QString &nome) const
    {
        return kEmuNomeContainer.match(nome).hasMatch() || (m_azure && nome == QLatin1String("$root"));
    }

    // Although const, this writes on first use: it makes the account folder and stores the key's
    // digest. The name is checked before mkpath, so a bad name creates no folder.
    CloudResposta autentica() const
    {
        if (!m_contaValida)
            return CloudResposta::falha(
                m_azure ? QStringLiteral("The specified account does not exist.")
                        : QStringLiteral("The AWS Access Key Id you provided does not exist in our records."));
        QDir().mkpath(m_conta);
        QFile f(m_conta + QStringLiteral("chave.sha256"));
        if (!f.exists()) {
            // Written through QSaveFile so that a write cut short leaves no partial digest, which
            // would refuse the right key from then on. A failed write also makes commit return
            // false.
            QSaveFile novo(f.fileName());
            if (!novo.open(QIODevice::WriteOnly))
                return CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
            novo.write(m_chave);
            return novo.commit() ? CloudResposta::sucesso()
                                 : CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
        }
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != m_chave)
            return CloudResposta::falha(
                m_azure
                    ? QStringLiteral("Server failed to authenticate the request.")
                    : QStringLiteral("The request signature we calculated does not match the signature you provided."));
        return CloudResposta::sucesso();
    }

    // The common start of the blob calls: key, container name, existence, in that order. On
    // success raiz is the blob folder with its closing slash, which the callers rely on when they
    // append or cut names.
    CloudResposta blobs(const QString &container, QString &raiz) const
    {
        if (const CloudResposta a = autentica(); !a.ok)
            return a;
        if (!containerValido(container))
            return CloudResposta::falha(nomeInvalido());
        raiz = m_conta + container + QStringLiteral("/blobs/");
        if (!QFileInfo::exists(raiz))
            return CloudResposta::falha(m_azure ? QStringLiteral("The specified container does not exist.")
                                                : QStringLiteral("The specified bucket does not exist."));
        return CloudResposta::sucesso();
    }

    // Appends one line such as "PUT notas/a.xml application/xml 120", with "-" where there is no
    // content type. Callers come here after the change is on disk, so refused requests leave no
    // line.
    void registra(const char *operacao, const QString &alvo, const QString &tipo, qint64 tamanho) const
    {
        // The lock is shared by all service objects, since several may append to the same
        // account's file.
        QMutexLocker lock(&g_emuLedger);
        QFile f(m_conta + QStringLiteral("ledger.log"));
        if (f.open(QIODevice::Append))
            f.write(QByteArray(operacao) + ' ' + alvo.toUtf8() + ' '
                    + (tipo.isEmpty() ? QByteArray("-") : tipo.toUtf8()) + ' ' + QByteArray::number(tamanho) + '\n');
    }

    QString arquivoTabela(const QString &tabela) const
    {
        return m_conta + QStringLiteral("tabelas/") + tabela + QStringLiteral(".json");
    }

    // Loads a whole table into r. It is also the gate for the entity calls, refusing tables on
    // Amazon, then a wrong key, a bad name and a missing table.
    CloudResposta linhas(const QString &tabela, QList<TCloudEntity> &r) const
    {
        r.clear();
        if (!m_azure)
            return CloudResposta::falha(QStringLiteral("The specified method is not allowed against this resource."));
        if (const CloudResposta a = autentica(); !a.ok)
            return a;
        if (!kEmuNomeTabela.match(tabela).hasMatch())
            return CloudResposta::falha(nomeInvalido());
        QFile f(arquivoTabela(tabela));
        // grava recognises a missing table by this exact text; changing it here alone would stop
        // the first insert from creating the table.
        if (!f.open(QIODevice::ReadOnly))
            return CloudResposta::falha(QStringLiteral("The table specified does not exist."));
        for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
            TCloudEntity e;
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                e.insert(it.key(), it.value().toString());
            r << e;
        }
        return CloudResposta::sucesso();
    }

    // Performs the three entity changes: 'I' inserts, 'U' replaces and 'D' deletes. It reads all
    // rows, alters the list in memory and writes the whole table back, so a refusal on the way
    // leaves the file untouched.
    CloudResposta grava(const QString &tabela, const TCloudEntity &linha, char operacao)
    {
        QList<TCloudEntity> todas;
        CloudResposta lidas = linhas(tabela, todas);
        // Inserting into a table that is not there makes it, as the program's tables are made once.
        if (!lidas.ok && !(operacao == 'I' && lidas.mensagem == QLatin1String("The table specified does not exist.")))
            return lidas;
        // A row is identified by PartitionKey and RowKey together; either one alone may repeat.
        const auto mesma = [&linha](const TCloudEntity &e) {
            return e.value(QStringLiteral("PartitionKey")) == linha.value(QStringLiteral("PartitionKey"))
                   && e.value(QStringLiteral("RowKey")) == linha.value(QStringLiteral("RowKey"));
        };
        const auto it = std::find_if(todas.begin(), todas.end(), mesma);
        if (operacao == 'I') {
            if (it != todas.end())
                return CloudResposta::falha(QStringLiteral("The specified entity already exists."));
            todas << linha;
        } else {
            if (it == todas.end())
                return CloudResposta::falha(QStringLiteral("The specified resource does not exist."));
            // An update puts linha in place of the old row and does not merge them, so a property
            // absent from linha is gone afterwards.
            if (operacao == 'D')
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
        // The old table stays in place until commit, so a failed write does not lose its rows.
        QSaveFile f(arquivoTabela(tabela));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(a).toJson()) < 0 || !f.commit())
            return CloudResposta::falha(QStringLiteral("The server encountered an internal error."));
        // Table lines carry the table's name without the row, for example "INSERT clientes - 0".
        registra(operacao == 'I' ? "INSERT" : operacao == 'U' ? "UPDATE" : "REMOVE", tabela, QString(), 0);
        return CloudResposta::sucesso();
    }

    // Members are initialised in this order, and the path in m_conta is built from m_azure, so
    // m_azure must stay first.
    bool m_azure;
    QString m_conta;
    bool m_contaValida = false;
    QByteArray m_chave;
};

} // namespace

std::shared_ptr<TCloudStorageService> CreateEmulatorService(const TCloudConnection &conexao)
{
    return std::make_shared<CloudEmulatorService>(conexao);
}
