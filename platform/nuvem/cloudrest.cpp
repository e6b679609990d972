// The storage services over REST: Azure blobs and tables signed with the account's shared key,
// S3 signed with signature version 4. Certificates and host names are always verified.
#include "cloudstorage.h"
#include <platform/relogio.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

// A listing the service's answer does not hold whole is no listing.
const QString kRespostaInvalida = QStringLiteral("Resposta inválida do serviço de armazenamento.");

struct RestResposta {
    int status = 0;
    QByteArray corpo;
    QString erro;
};

size_t restEscreve(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

RestResposta restPedido(const QByteArray &metodo, const QByteArray &url, const QList<QByteArray> &cabecalhos,
                        const QByteArray &corpo, const QString &arquivoCA)
{
    static std::once_flag inicio;
    std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    RestResposta r;
    CURL *curl = curl_easy_init();
    if (!curl) {
        r.erro = QStringLiteral("não foi possível iniciar o cliente HTTP");
        return r;
    }
    curl_slist *lista = nullptr;
    for (const QByteArray &c : cabecalhos)
        lista = curl_slist_append(lista, c.constData());
    // Only the signed headers: none of curl's own that the signature does not cover.
    lista = curl_slist_append(lista, "Expect:");
    lista = curl_slist_append(lista, "Accept:");
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = QFile::encodeName(arquivoCA);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, restEscreve);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.corpo);
    if (metodo == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (metodo != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
        if (metodo == "PUT" || metodo == "POST" || !corpo.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        }
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r.status = int(status);
    } else {
        r.erro = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(rc));
    }
    curl_slist_free_all(lista);
    curl_easy_cleanup(curl);
    return r;
}

// The service's own text of a refusal: the error document's message, else the status.
QString restMensagem(const RestResposta &r)
{
    if (r.status == 0)
        return r.erro;
    QString mensagem;
    const QJsonObject json = QJsonDocument::fromJson(r.corpo).object();
    if (json.contains(QStringLiteral("odata.error")))
        mensagem = json.value(QStringLiteral("odata.error"))
                       .toObject()
                       .value(QStringLiteral("message"))
                       .toObject()
                       .value(QStringLiteral("value"))
                       .toString();
    QXmlStreamReader x(r.corpo);
    while (mensagem.isEmpty() && !x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Message"))
            mensagem = x.readElementText();
    mensagem = mensagem.section(QLatin1Char('\n'), 0, 0).trimmed();
    return mensagem.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : mensagem;
}

QString restDataHttp()
{
    return QLocale::c().toString(Relogio::agoraUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

QByteArray restCodifica(const QString &texto, const QByteArray &manter = "/")
{
    return QUrl::toPercentEncoding(texto, manter);
}

// Values of the named elements under each `item` element of a listing.
struct RestItem {
    QString nome, quando;
};

// ---- Azure ----------------------------------------------------------------------------------------

class AzureRestService : public TCloudStorageService {
public:
    explicit AzureRestService(const TCloudConnection &c)
        : m_conta(c.AccountName),
          m_chave(QByteArray::fromBase64(c.AccountKey.toLatin1())),
          m_blob(semBarra(c.Endereco)),
          m_tabela(semBarra(c.EnderecoTabela)),
          m_ca(c.ArquivoCA)
    {
    }

    CloudResposta ListContainers(QStringList &nomes) override
    {
        nomes.clear();
        QString marcador;
        do {
            QList<QPair<QString, QString>> q{{QStringLiteral("comp"), QStringLiteral("list")}};
            if (!marcador.isEmpty())
                q << qMakePair(QStringLiteral("marker"), marcador);
            const RestResposta r = blob("GET", QString(), q, {}, {});
            if (r.status != 200)
                return CloudResposta::falha(restMensagem(r));
            bool valido = false;
            marcador = le(r.corpo, "Container", nullptr, &nomes, nullptr, &valido);
            if (!valido) {
                nomes.clear();
                return CloudResposta::falha(kRespostaInvalida);
            }
        } while (!marcador.isEmpty());
        return CloudResposta::sucesso();
    }

    CloudResposta CreateContainer(const QString &nome, int acesso) override
    {
        QList<QByteArray> extra;
        if (acesso == 1)
            extra << "x-ms-blob-public-access:container";
        else if (acesso == 2)
            extra << "x-ms-blob-public-access:blob";
        const RestResposta r = blob("PUT", nome, {{QStringLiteral("restype"), QStringLiteral("container")}}, extra, {});
        return r.status == 201 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta DeleteContainer(const QString &nome) override
    {
        const RestResposta r = blob("DELETE", nome, {{QStringLiteral("restype"), QStringLiteral("container")}}, {}, {});
        return r.status == 202 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta ListBlobs(const QString &container, const QString &prefixo, const QString &delimitador,
                            QList<CloudBlobInfo> &blobs) override
    {
        blobs.clear();
        QString marcador;
        do {
            QList<QPair<QString, QString>> q{{QStringLiteral("restype"), QStringLiteral("container")},
                                             {QStringLiteral("comp"), QStringLiteral("list")}};
            if (!prefixo.isEmpty())
                q << qMakePair(QStringLiteral("prefix"), prefixo);
            if (!delimitador.isEmpty())
                q << qMakePair(QStringLiteral("delimiter"), delimitador);
            if (!marcador.isEmpty())
                q << qMakePair(QStringLiteral("marker"), marcador);
            const RestResposta r = blob("GET", container, q, {}, {});
            if (r.status != 200)
                return CloudResposta::falha(restMensagem(r));
            QList<RestItem> itens, prefixos;
            bool valido = false;
            marcador = le(r.corpo, "Blob", &itens, nullptr, &prefixos, &valido);
            if (!valido) {
                blobs.clear();
                return CloudResposta::falha(kRespostaInvalida);
            }
            for (const RestItem &i : std::as_const(prefixos))
                blobs << CloudBlobInfo{i.nome, QString(), true};
            for (const RestItem &i : std::as_const(itens))
                blobs << CloudBlobInfo{i.nome, i.quando, false};
        } while (!marcador.isEmpty());
        std::sort(blobs.begin(), blobs.end(),
                  [](const CloudBlobInfo &a, const CloudBlobInfo &b) { return a.nome < b.nome; });
        return CloudResposta::sucesso();
    }

    CloudResposta PutBlob(const QString &container, const QString &nome, const QByteArray &conteudo,
                          const QString &tipoConteudo) override
    {
        QList<QByteArray> extra{"x-ms-blob-type:BlockBlob"};
        if (!tipoConteudo.isEmpty())
            extra << "x-ms-blob-content-type:" + tipoConteudo.toUtf8();
        const RestResposta r = blob("PUT", container + QLatin1Char('/') + nome, {}, extra, conteudo);
        return r.status == 201 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta GetBlob(const QString &container, const QString &nome, QByteArray &conteudo) override
    {
        const RestResposta r = blob("GET", container + QLatin1Char('/') + nome, {}, {}, {});
        if (r.status != 200) {
            conteudo.clear();
            return CloudResposta::falha(restMensagem(r));
        }
        conteudo = r.corpo;
        return CloudResposta::sucesso();
    }

    CloudResposta DeleteBlob(const QString &container, const QString &nome) override
    {
        const RestResposta r = blob("DELETE", container + QLatin1Char('/') + nome, {}, {}, {});
        return r.status == 202 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta InsertEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        RestResposta r = tabelaPedido("POST", tabela, {}, json(linha), {"Prefer: return-no-content"});
        if (r.status == 404 && r.corpo.contains("TableNotFound")) {
            // The program's tables are made by their first row, as in the emulator.
            QJsonObject t;
            t.insert(QStringLiteral("TableName"), tabela);
            const RestResposta criada =
                tabelaPedido("POST", QStringLiteral("Tables"), {}, QJsonDocument(t).toJson(QJsonDocument::Compact),
                             {"Prefer: return-no-content"});
            if (criada.status != 204 && criada.status != 201)
                return CloudResposta::falha(restMensagem(criada));
            r = tabelaPedido("POST", tabela, {}, json(linha), {"Prefer: return-no-content"});
        }
        return r.status == 204 || r.status == 201 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta UpdateEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        const RestResposta r = tabelaPedido("PUT", tabela + chave(linha), {}, json(linha), {"If-Match: *"});
        return r.status == 204 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta DeleteEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        const RestResposta r = tabelaPedido("DELETE", tabela + chave(linha), {}, {}, {"If-Match: *"});
        return r.status == 204 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta QueryEntities(const QString &tabela, const QString &filtro, QList<TCloudEntity> &linhas,
                                QString &xml) override
    {
        linhas.clear();
        xml.clear();
        // The first page only.
        const RestResposta r =
            tabelaPedido("GET", tabela + QStringLiteral("()"), {{QStringLiteral("$filter"), filtro}}, {}, {});
        if (r.status != 200)
            return CloudResposta::falha(restMensagem(r));
        xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><feed>");
        for (const QJsonValue &v : QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("value")).toArray()) {
            TCloudEntity e;
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                if (it.key() != QLatin1String("Timestamp") && !it.key().startsWith(QLatin1String("odata.")))
                    e.insert(it.key(), it.value().toVariant().toString());
            linhas << e;
            xml += QStringLiteral("<entry><content><properties>");
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
            xml += QStringLiteral("</properties></content></entry>");
        }
        xml += QStringLiteral("</feed>");
        return CloudResposta::sucesso();
    }

private:
    static QString semBarra(QString s)
    {
        s = s.trimmed();
        while (s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return s;
    }

    QByteArray assina(const QByteArray &texto) const
    {
        return QMessageAuthenticationCode::hash(texto, m_chave, QCryptographicHash::Sha256).toBase64();
    }

    // The resource as the signature sees it: the account, then the address's own path.
    QByteArray recurso(const QUrl &url) const { return '/' + m_conta.toUtf8() + url.path(QUrl::FullyEncoded).toUtf8(); }

    RestResposta blob(const QByteArray &metodo, const QString &caminho, QList<QPair<QString, QString>> consulta,
                      QList<QByteArray> extra, const QByteArray &corpo) const
    {
        QByteArray endereco = m_blob.toUtf8() + '/' + restCodifica(caminho);
        std::sort(consulta.begin(), consulta.end());
        QByteArray textoConsulta, canonicoConsulta;
        for (const auto &[nome, valor] : std::as_const(consulta)) {
            textoConsulta +=
                (textoConsulta.isEmpty() ? "?" : "&") + restCodifica(nome, "") + '=' + restCodifica(valor, "");
            canonicoConsulta += '\n' + nome.toLower().toUtf8() + ':' + valor.toUtf8();
        }
        const QUrl url(QString::fromUtf8(endereco), QUrl::StrictMode);
        extra << "x-ms-date:" + restDataHttp().toLatin1() << QByteArrayLiteral("x-ms-version:2021-08-06");
        std::sort(extra.begin(), extra.end());
        QByteArray cabecalhosCanonicos;
        for (const QByteArray &h : std::as_const(extra))
            cabecalhosCanonicos += h + '\n';
        const bool comCorpo = metodo == "PUT" || metodo == "POST";
        const QByteArray tamanho = corpo.isEmpty() ? QByteArray() : QByteArray::number(corpo.size());
        const QByteArray texto = metodo + '\n' + "\n\n" + tamanho + "\n\n"
                                 + (comCorpo ? "application/octet-stream" : "") + "\n\n\n\n\n\n\n" + cabecalhosCanonicos
                                 + recurso(url) + canonicoConsulta;
        QList<QByteArray> cabecalhos = extra;
        cabecalhos << "Authorization: SharedKey " + m_conta.toUtf8() + ':' + assina(texto);
        cabecalhos << (comCorpo ? QByteArrayLiteral("Content-Type: application/octet-stream")
                                : QByteArrayLiteral("Content-Type:"));
        return restPedido(metodo, endereco + textoConsulta, cabecalhos, corpo, m_ca);
    }

    RestResposta tabelaPedido(const QByteArray &metodo, const QString &caminho,
                              const QList<QPair<QString, QString>> &consulta, const QByteArray &corpo,
                              QList<QByteArray> extra) const
    {
        QByteArray endereco = m_tabela.toUtf8() + '/' + restCodifica(caminho, "/()=',");
        QByteArray textoConsulta;
        for (const auto &[nome, valor] : consulta)
            textoConsulta +=
                (textoConsulta.isEmpty() ? "?" : "&") + restCodifica(nome, "$") + '=' + restCodifica(valor, "");
        const QUrl url(QString::fromUtf8(endereco), QUrl::StrictMode);
        const QByteArray data = restDataHttp().toLatin1();
        const QByteArray tipo = corpo.isEmpty() ? QByteArray() : QByteArrayLiteral("application/json");
        const QByteArray texto = metodo + "\n\n" + tipo + '\n' + data + '\n' + recurso(url);
        extra << "x-ms-date: " + data << "x-ms-version: 2021-08-06"
              << "Accept: application/json;odata=nometadata"
              << "DataServiceVersion: 3.0;NetFx"
              << "MaxDataServiceVersion: 3.0;NetFx"
              << "Authorization: SharedKey " + m_conta.toUtf8() + ':' + assina(texto)
              << (tipo.isEmpty() ? QByteArrayLiteral("Content-Type:") : "Content-Type: " + tipo);
        return restPedido(metodo, endereco + textoConsulta, extra, corpo, m_ca);
    }

    static QByteArray json(const TCloudEntity &linha)
    {
        QJsonObject o;
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            o.insert(it.key(), it.value());
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }

    static QString literal(QString s)
    {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
    static QString chave(const TCloudEntity &linha)
    {
        return QStringLiteral("(PartitionKey=%1,RowKey=%2)")
            .arg(literal(linha.value(QStringLiteral("PartitionKey"))), literal(linha.value(QStringLiteral("RowKey"))));
    }

    // A listing page: the entries (name and Last-Modified) of `elemento`, names alone into
    // `nomes`, the folder prefixes; answers the next page's marker.
    static QString le(const QByteArray &xml, const char *elemento, QList<RestItem> *itens, QStringList *nomes,
                      QList<RestItem> *prefixos, bool *valido)
    {
        QXmlStreamReader x(xml);
        QString proximo;
        RestItem atual;
        enum { Fora, Item, Prefixo } onde = Fora;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String(elemento)) {
                    onde = Item;
                    atual = {};
                } else if (x.name() == QLatin1String("BlobPrefix")) {
                    onde = Prefixo;
                    atual = {};
                } else if (x.name() == QLatin1String("Name") && onde != Fora) {
                    atual.nome = x.readElementText();
                } else if (x.name() == QLatin1String("Last-Modified") && onde == Item) {
                    atual.quando = x.readElementText();
                } else if (x.name() == QLatin1String("NextMarker")) {
                    proximo = x.readElementText();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == QLatin1String(elemento) && onde == Item) {
                    if (itens)
                        *itens << atual;
                    if (nomes)
                        *nomes << atual.nome;
                    onde = Fora;
                } else if (x.name() == QLatin1String("BlobPrefix") && onde == Prefixo) {
                    if (prefixos)
                        *prefixos << atual;
                    onde = Fora;
                }
            }
        }
        *valido = !x.hasError();
        return proximo;
    }

    QString m_conta;
    QByteArray m_chave;
    QString m_blob, m_tabela, m_ca;
};

// ---- S3 -------------------------------------------------------------------------------------------

class S3RestService : public TCloudStorageService {
public:
    explicit S3RestService(const TCloudConnection &c)
        : m_chaveAcesso(c.AccountName),
          m_segredo(c.AccountKey.toUtf8()),
          m_base(c.Endereco.trimmed()),
          m_ca(c.ArquivoCA)
    {
        while (m_base.endsWith(QLatin1Char('/')))
            m_base.chop(1);
    }

    CloudResposta ListContainers(QStringList &nomes) override
    {
        nomes.clear();
        const RestResposta r = pedido("GET", QString(), {}, {}, {});
        if (r.status != 200)
            return CloudResposta::falha(restMensagem(r));
        QXmlStreamReader x(r.corpo);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Name"))
                nomes << x.readElementText();
        return CloudResposta::sucesso();
    }

    CloudResposta CreateContainer(const QString &nome, int) override
    {
        const RestResposta r = pedido("PUT", nome, {}, {}, {});
        return r.status == 200 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta DeleteContainer(const QString &nome) override
    {
        const RestResposta r = pedido("DELETE", nome, {}, {}, {});
        return r.status == 204 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta ListBlobs(const QString &bucket, const QString &prefixo, const QString &delimitador,
                            QList<CloudBlobInfo> &blobs) override
    {
        blobs.clear();
        QString marcador;
        for (;;) {
            QList<QPair<QString, QString>> q;
            if (!delimitador.isEmpty())
                q << qMakePair(QStringLiteral("delimiter"), delimitador);
            if (!marcador.isEmpty())
                q << qMakePair(QStringLiteral("marker"), marcador);
            q << qMakePair(QStringLiteral("prefix"), prefixo);
            const RestResposta r = pedido("GET", bucket, q, {}, {});
            if (r.status != 200)
                return CloudResposta::falha(restMensagem(r));
            QXmlStreamReader x(r.corpo);
            QString ultimo, proximo;
            bool truncado = false, comum = false;
            while (!x.atEnd()) {
                const auto t = x.readNext();
                if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("CommonPrefixes"))
                    comum = false;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == QLatin1String("CommonPrefixes")) {
                    comum = true;
                } else if (x.name() == QLatin1String("Key")) {
                    ultimo = x.readElementText();
                    blobs << CloudBlobInfo{ultimo, QString(), false};
                } else if (x.name() == QLatin1String("LastModified") && !blobs.isEmpty()) {
                    blobs.last().lastModified = x.readElementText();
                } else if (x.name() == QLatin1String("Prefix") && comum) {
                    blobs << CloudBlobInfo{x.readElementText(), QString(), true};
                } else if (x.name() == QLatin1String("IsTruncated")) {
                    truncado = x.readElementText() == QLatin1String("true");
                } else if (x.name() == QLatin1String("NextMarker")) {
                    proximo = x.readElementText();
                }
            }
            if (x.hasError()) {
                blobs.clear();
                return CloudResposta::falha(kRespostaInvalida);
            }
            if (!truncado)
                break;
            marcador = proximo.isEmpty() ? ultimo : proximo;
        }
        std::sort(blobs.begin(), blobs.end(),
                  [](const CloudBlobInfo &a, const CloudBlobInfo &b) { return a.nome < b.nome; });
        return CloudResposta::sucesso();
    }

    CloudResposta PutBlob(const QString &bucket, const QString &nome, const QByteArray &conteudo,
                          const QString &tipoConteudo) override
    {
        QList<QByteArray> extra;
        if (!tipoConteudo.isEmpty())
            extra << "content-type:" + tipoConteudo.toUtf8();
        const RestResposta r = pedido("PUT", bucket + QLatin1Char('/') + nome, {}, extra, conteudo);
        return r.status == 200 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta GetBlob(const QString &bucket, const QString &nome, QByteArray &conteudo) override
    {
        const RestResposta r = pedido("GET", bucket + QLatin1Char('/') + nome, {}, {}, {});
        if (r.status != 200) {
            conteudo.clear();
            return CloudResposta::falha(restMensagem(r));
        }
        conteudo = r.corpo;
        return CloudResposta::sucesso();
    }

    CloudResposta DeleteBlob(const QString &bucket, const QString &nome) override
    {
        const RestResposta r = pedido("DELETE", bucket + QLatin1Char('/') + nome, {}, {}, {});
        return r.status == 204 ? CloudResposta::sucesso() : CloudResposta::falha(restMensagem(r));
    }

    CloudResposta InsertEntity(const QString &, const TCloudEntity &) override { return semTabelas(); }
    CloudResposta UpdateEntity(const QString &, const TCloudEntity &) override { return semTabelas(); }
    CloudResposta DeleteEntity(const QString &, const TCloudEntity &) override { return semTabelas(); }
    CloudResposta QueryEntities(const QString &, const QString &, QList<TCloudEntity> &, QString &) override
    {
        return semTabelas();
    }

private:
    static CloudResposta semTabelas()
    {
        return CloudResposta::falha(QStringLiteral("The specified method is not allowed against this resource."));
    }

    static QByteArray hex256(const QByteArray &b)
    {
        return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
    }
    RestResposta pedido(const QByteArray &metodo, const QString &caminho, QList<QPair<QString, QString>> consulta,
                        QList<QByteArray> extra, const QByteArray &corpo) const
    {
        const QByteArray regiao = "us-east-1";
        const QUrl base(m_base);
        const QByteArray caminhoCanonico =
            base.path(QUrl::FullyEncoded).toUtf8() + '/' + restCodifica(caminho, "/-_.~");
        std::sort(consulta.begin(), consulta.end());
        QByteArray canonicaConsulta;
        for (const auto &[nome, valor] : std::as_const(consulta))
            canonicaConsulta += (canonicaConsulta.isEmpty() ? "" : "&") + restCodifica(nome, "-_.~") + '='
                                + restCodifica(valor, "-_.~");
        const QDateTime agora = Relogio::agoraUtc();
        const QByteArray amzData = agora.toString(QStringLiteral("yyyyMMdd'T'hhmmss'Z'")).toLatin1();
        const QByteArray dia = amzData.left(8);
        const QByteArray hashCorpo = hex256(corpo);
        QByteArray host = base.host().toUtf8();
        if (base.port() > 0)
            host += ':' + QByteArray::number(base.port());
        extra << "host:" + host << "x-amz-content-sha256:" + hashCorpo << "x-amz-date:" + amzData;
        QByteArray assinados;
        const QByteArray assinatura = AssinaturaS3(metodo, caminhoCanonico, canonicaConsulta, extra, hashCorpo, amzData,
                                                   regiao, m_segredo, &assinados);
        const QByteArray escopo = dia + '/' + regiao + "/s3/aws4_request";
        QList<QByteArray> cabecalhos;
        for (const QByteArray &h : std::as_const(extra))
            if (!h.startsWith("host:"))
                cabecalhos << h;
        cabecalhos << "Authorization: AWS4-HMAC-SHA256 Credential=" + m_chaveAcesso.toUtf8() + '/' + escopo
                          + ", SignedHeaders=" + assinados + ", Signature=" + assinatura;
        if (std::none_of(extra.cbegin(), extra.cend(),
                         [](const QByteArray &h) { return h.startsWith("content-type:"); }))
            cabecalhos << QByteArrayLiteral("Content-Type:");
        const QByteArray url = m_base.toUtf8().left(m_base.size() - base.path().size()) + caminhoCanonico
                               + (canonicaConsulta.isEmpty() ? QByteArray() : '?' + canonicaConsulta);
        return restPedido(metodo, url, cabecalhos, corpo, m_ca);
    }

    QString m_chaveAcesso;
    QByteArray m_segredo;
    QString m_base, m_ca;
};

} // namespace

QByteArray AssinaturaS3(const QByteArray &metodo, const QByteArray &caminho, const QByteArray &consulta,
                        QList<QByteArray> cabecalhos, const QByteArray &hashCorpo, const QByteArray &amzData,
                        const QByteArray &regiao, const QByteArray &segredo, QByteArray *assinados)
{
    const auto hmac = [](const QByteArray &chave, const QByteArray &texto) {
        return QMessageAuthenticationCode::hash(texto, chave, QCryptographicHash::Sha256);
    };
    std::sort(cabecalhos.begin(), cabecalhos.end());
    QByteArray canonicos, nomes;
    for (const QByteArray &h : std::as_const(cabecalhos)) {
        canonicos += h + '\n';
        nomes += (nomes.isEmpty() ? "" : ";") + h.left(h.indexOf(':'));
    }
    if (assinados)
        *assinados = nomes;
    const QByteArray canonico =
        metodo + '\n' + caminho + '\n' + consulta + '\n' + canonicos + '\n' + nomes + '\n' + hashCorpo;
    const QByteArray dia = amzData.left(8);
    const QByteArray escopo = dia + '/' + regiao + "/s3/aws4_request";
    const QByteArray texto = "AWS4-HMAC-SHA256\n" + amzData + '\n' + escopo + '\n'
                             + QCryptographicHash::hash(canonico, QCryptographicHash::Sha256).toHex();
    const QByteArray chave = hmac(hmac(hmac(hmac("AWS4" + segredo, dia), regiao), "s3"), "aws4_request");
    return hmac(chave, texto).toHex();
}

std::shared_ptr<TCloudStorageService> CreateRestService(const TCloudConnection &conexao)
{
    if (conexao.Type == CloudConnectionType::cctAmazon)
        return std::make_shared<S3RestService>(conexao);
    return std::make_shared<AzureRestService>(conexao);
}
