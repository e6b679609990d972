// The online store's product pictures: where the store is for this machine, its logged-in
// client, the local cache of which picture is a product's (MARCALINK) and the look-up the printed
// documents ask for a picture with.
#pragma once

#include <cloud/zeltoapi.h>
#include <cloud/zeltonuvemapi.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;
class TFrmDM;
class TSistema;

// The store's addresses: the integration, administration and CRM bases, the picture storage and
// the host that serves sized pictures (both ending in "/").
struct TUrlStore {
    QString url, urlAdmin, urlCRM, urlImageAzure, urlImageAzureCache;
    TAmbienteStore Ambiente = TAmbienteStore::asProducao;
    QString Dominio;
};

// Settings of the installation (keys in brackets): the store API host per environment
// (STORE_URL_PRODUCAO, STORE_URL_TESTE, STORE_URL_DESENVOLVIMENTO, STORE_URL_LOCAL), the picture
// storage and picture host of production and of test, which development shares
// (STORE_IMAGEM_PRODUCAO, STORE_IMAGEM_TESTE, STORE_IMAGEM_CACHE_PRODUCAO,
// STORE_IMAGEM_CACHE_TESTE), the store account (STORE_USUARIO, STORE_SENHA: a number; never
// logged) and extra certificate authorities for https (STORE_CA_FILE).
struct StoreConfig {
    QString urlProducao, urlTeste, urlDesenvolvimento, urlLocal;
    QString imagemProducao, imagemTeste, imagemCacheProducao, imagemCacheTeste;
    QString usuario, senha;
    QString arquivoCA;
    static StoreConfig daInstalacao();
};

// What the store's address depends on of this machine.
struct StoreMaquina {
    bool desenvolvimento = false; // TSistema::SetorDesenvolvimento
    bool localHost = false; // TSistema::StoreLocalHost
    bool implantacao = false; // TSistema::SetorImplantacao
    QString grupoRede; // upper case
    QString dominioConta; // upper case
    static StoreMaquina desta(const TSistema &sistema);
};

struct StoreAmbiente {
    StoreConfig config;
    StoreMaquina maquina;
    static StoreAmbiente daInstalacao(const TSistema &sistema)
    {
        return {StoreConfig::daInstalacao(), StoreMaquina::desta(sistema)};
    }
};

class TLibAcessStore {
public:
    // Throws "Não foi possível definir a url" when no address results.
    static TUrlStore CanAcessStore(const StoreAmbiente &ambiente);
};

// TStoreIdHTTP: the token cache of the store's clients for one contract.
class TStoreIdHTTP {
public:
    static constexpr int TimeoutLoginMs = 60000;
    static constexpr int TimeoutMs = 120000;

    TStoreIdHTTP(const StoreAmbiente &ambiente, const QString &contrato);
    QString mAccess_Token;
    QDateTime mDate_Exp_Token;
    // Logs in when due (no token, or ten minutes before its expiry) and returns a request with
    // the brand and token headers. Throws "Marca não pode ser vazia." / "Contrato não pode ser
    // vazio." and a login that fails to connect or is refused with an error status.
    TUtilEndpoint::Pedido CriaIdHTTP(const QString &marca);
    const TUrlStore &Url() const { return m_url; }

private:
    StoreAmbiente m_ambiente;
    QString m_contrato;
    TUrlStore m_url;
};

// The picture cache, on the caller's connection.
class TDAOImagem {
public:
    static void DeleteImagem(FbDatabase &db, int dias);
    static void GravaImagem(FbDatabase &db, int produto, const QString &imagem, int marca);
    // "brand/picture" of the product's first row, empty when none.
    static QString GetImagem(FbDatabase &db, int produto);
};

// TControllerImagem: a product's picture in a size ("@500_375.jpg" for the sale documents),
// empty when pictures are off (PRS_IMGS 'N') or none is found. Errors of the store's requests
// and of the download are swallowed; a store login that fails is thrown.
class TControllerImagem {
public:
    TControllerImagem(FbDatabase &db, TClientDataSet &marcas, const QString &imgs, int imgd, const QString &contrato,
                      const StoreAmbiente &ambiente);
    QByteArray Busca(int produto, const QString &tamanho);
    // Over the data module's connection, brand list and settings row and the installation's
    // contract and store.
    static QByteArray BuscaDoPrograma(TFrmDM &dm, int produto, const QString &tamanho);

private:
    void carregaMarcas();
    QString procuraMarcas(int produto);
    FbDatabase &m_db;
    TClientDataSet &m_marcas;
    QString m_imgs;
    int m_imgd;
    QString m_contrato;
    StoreAmbiente m_ambiente;
};
