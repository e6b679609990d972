// The maker's REST API: where it is for this machine, its login and token, and the base of the
// route clients.
#pragma once

#include <cloud/zeltonuvemapi.h>
#include <platform/relogio.h>
#include <platform/pdverror.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TSistema;
class FbStatement;
class FbTransaction;
class QJsonObject;
class TLog;

enum class TAmbienteStore { asDesenvolvimento, asTeste, asProducao };

struct TUrl {
    QString url;      // without a trailing slash
    QString Dominio;  // the workstation's LAN group, upper case
    TAmbienteStore Ambiente = TAmbienteStore::asProducao;
};

// The API's hosts and account, settings of the installation (keys in brackets): production
// (ZELTOAPI_URL_PRODUCAO), the maker's test machines (ZELTOAPI_URL_TESTE), the development team
// (ZELTOAPI_URL_DESENVOLVIMENTO), a developer's own host (ZELTOAPI_URL_LOCAL), the login
// (ZELTOAPI_EMAIL, ZELTOAPI_SENHA) and extra certificate authorities for https (ZELTOAPI_CA_FILE).
struct ZeltoApiConfig {
    QString urlProducao;
    QString urlTeste;
    QString urlDesenvolvimento;
    QString urlLocal;
    QString email;
    QString senha;
    QString arquivoCA;

    static ZeltoApiConfig daInstalacao();
};

// What the route to the API depends on of this machine.
struct ZeltoApiMaquina {
    bool desenvolvimento = false; // TSistema::SetorDesenvolvimento
    bool localHost = false;       // TSistema::TituloOnlineLocalHost
    QString grupoRede;            // the LAN group, upper case; empty when unknown
    QString dominioConta;         // the account's domain, upper case; empty when unknown

    static ZeltoApiMaquina desta(const TSistema &sistema);
};

// The config and the machine together: what every call of the API is made with.
struct ZeltoApiAmbiente {
    ZeltoApiConfig config;
    ZeltoApiMaquina maquina;
    static ZeltoApiAmbiente daInstalacao(const TSistema &sistema)
    {
        return {ZeltoApiConfig::daInstalacao(), ZeltoApiMaquina::desta(sistema)};
    }
};

class TLibAcessZeltoAPI {
public:
    // Base URL and environment; throws "Não foi possível definir a url" when none results.
    static TUrl CanAcess(const QString &contrato, const ZeltoApiAmbiente &ambiente);
    // Whether this machine may write to the cloud store: the maker's own test machines may not.
    // Throws "FContrato não definido!" for an empty contract.
    static bool CanAcessMongo(const QString &contrato, const ZeltoApiAmbiente &ambiente);
    static QString GetDescricaoAmbiente(TAmbienteStore ambiente);
    // A new sync GUID, registered in MOVIMENTOCLOUD in the caller's transaction: a random 32-bit
    // number that neither RECEBER nor MOVIMENTOCLOUD holds yet.
    static qint64 CreateGuid(FbTransaction &transacao);
    static bool TituloOnline(const QString &texto) { return texto == QLatin1String("S"); }
};

// An answer of the API with an error status (400 and above), as the HTTP client reports it:
// the status, its text and the body the server sent.
class ErroProtocoloZeltoApi : public PdvError {
public:
    ErroProtocoloZeltoApi(int status, const QString &mensagem, const QByteArray &corpo);
    int ErrorCode() const { return m_status; }
    QString Mensagem() const { return m_mensagem; }
    QString ErrorMessage() const { return m_corpo; }
    // "Error code: " status CR " Error message : " message CR "Error : " body.
    static QString texto(int status, const QString &mensagem, const QString &corpo, const QString &quebra);

private:
    int m_status;
    QString m_mensagem;
    QString m_corpo;
};

// TZeltoApiIdHTTP: the token cache of one route client; tokens are not shared between caches.
class TZeltoApiIdHTTP {
public:
    static constexpr int TimeoutLoginMs = 30000;
    static constexpr int TimeoutMs = 60000;
    static const QByteArray UserAgent;

    explicit TZeltoApiIdHTTP(const ZeltoApiAmbiente &ambiente);

    QString mAccess_Token;
    QDateTime mDate_Exp_Token; // local time the token is taken as expired

    const ZeltoApiAmbiente &Ambiente() const { return m_ambiente; }
    // A login is due with no token, or from ten minutes before its expiry on.
    bool PrecisaLogin(const QDateTime &agora = Relogio::agora()) const;
    // Logs in when due and returns a request carrying the contract and token headers, the
    // route's time-outs, user agent and certificate authorities (method and url are the caller's).
    // Errors of the login are logged and thrown.
    TUtilEndpoint::Pedido CriaIdHTTP(TLog &log, const QString &contrato);

private:
    ZeltoApiAmbiente m_ambiente;
};

// One record of a write's answer ("dados").
struct TDadosDTO {
    qint64 GUID = 0;
    QString Id; // "_id"
    QString Erro;
    int Count = 0;
    int Empresa = 0;
    int UltimaAtualizacao = 0;
    int Filial = 0;
    QString COL_INF;
    QString COL_TIP;
};

// TResultRoot: {"dados": [...]}. A text that is no JSON object throws PdvError.
struct TResultRoot {
    QList<TDadosDTO> Dados;
    static TResultRoot FromJson(const QByteArray &json);
};

// TMethodTable: the base of the route clients, with the route below the base URL and the
// database connection and contract every operation is checked for.
class TMethodTable {
public:
    // Without a log of the caller's, the client keeps its own continued one, `nomeLog`.
    TMethodTable(FbDatabase *conexao, const QString &contrato, TLog *log, const QString &nomeLog);
    virtual ~TMethodTable();

    QString Rota() const { return FRota; }
    void SetRota(const QString &rota) { FRota = rota; }
    QString Filtro() const { return FFiltro; }
    void SetFiltro(const QString &filtro) { FFiltro = filtro; }

    // GET of the route's own path "/" + route + "/" + filter (the GUID when no filter is set,
    // nothing for GUID 0); the answer's text.
    QString Get(TZeltoApiIdHTTP &http, qint64 guid);

protected:
    // The guard of every route operation.
    void ValidaConexaoContrato() const;
    // One request of a route: the authenticated client, the base URL, the verb, status 200; errors
    // logged with `primeiraLinha` and thrown (ErroProtocoloZeltoApi for an error status). The
    // answer's body.
    QByteArray Envia(TZeltoApiIdHTTP &http, const QByteArray &metodo, const QString &caminho,
                     const QByteArray &corpo, const QString &primeiraLinha);
    TLog &Log() const { return *FLog; }

    QString FRota;
    QString FFiltro;
    FbDatabase *FConexao = nullptr;
    QString FContrato;
    TLog *FLog = nullptr;

private:
    std::unique_ptr<TLog> m_logProprio;
};

// One member of a record sent to the API and how it travels: dates as UTC ISO 8601 text with
// milliseconds, currency as a JSON number.
enum class TipoMembroZapi { Texto, Inteiro, Inteiro64, Moeda, DataHora };
struct MembroZapi {
    const char *nome;
    TipoMembroZapi tipo;
};

// A record of `membros` with the values of the row's columns of the same name, for the members
// in `daLinha` (every member when it is empty); any other member, a missing column or a null
// value is zero, empty or the zero date.
QJsonObject MembrosZapi(const QList<MembroZapi> &membros, const FbStatement *linha,
                        const QSet<QByteArray> &daLinha = {});
// "yyyy-MM-ddTHH:mm:ss.zzzZ"; an invalid date is the zero date 1899-12-30.
QString DataJsonZapi(const QDateTime &data);

// TUpdateMovimentoCloud: stores in MOVIMENTOCLOUD what the cloud answered it accepted.
class TUpdateMovimentoCloud {
public:
    TUpdateMovimentoCloud(FbDatabase &conexao, TLog &log, const QByteArray &resposta);

    // Every "dados" element's "_id" as MVC_IDMG of its GUID, all in one transaction; a failure
    // is logged, rolls the whole answer back and is thrown.
    void Update();

private:
    FbDatabase &FConexao;
    TLog &FLog;
    QByteArray FDataString;
};
