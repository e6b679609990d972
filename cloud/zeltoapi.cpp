#include <cloud/zeltoapi.h>
#include <platform/relogio.h>

#include <cloud/dadoscomputador.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/sistema.h>
#include <core/transactionguard.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QRandomGenerator>

namespace {

// The maker's own network, whose test machines reach the test host.
const QString kDominioFabricante = QStringLiteral("ZELTO");
const QString kCR = QStringLiteral("\r");

QString semBarraFinalZapi(QString url)
{
    url = url.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// "Internal Server Error" of "HTTP/1.1 500 Internal Server Error".
QString textoStatusZapi(const RespostaHttp &r)
{
    return r.linhaStatus.trimmed().section(QLatin1Char(' '), 2);
}

QString jsonTextoZapi(const QString &texto)
{
    // A one-element array quotes and escapes the text as JSON does.
    const QByteArray a = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

qint64 inteiroJsonZapi(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().trimmed().toLongLong();
    return v.toInteger(qint64(v.toDouble()));
}

// The second log format: what failed, the status, the error.
QString linhaErroZapi(const QString &primeira, const RespostaHttp &r, const QString &mensagem)
{
    return primeira + kCR + QString::number(r.status) + QStringLiteral(" - ") + textoStatusZapi(r) + kCR +
           QStringLiteral("Erro: ") + mensagem;
}

} // namespace

ZeltoApiConfig ZeltoApiConfig::daInstalacao()
{
    ZeltoApiConfig c;
    c.urlProducao = configuracaoInstalacao(QStringLiteral("ZELTOAPI_URL_PRODUCAO")).trimmed();
    c.urlTeste = configuracaoInstalacao(QStringLiteral("ZELTOAPI_URL_TESTE")).trimmed();
    c.urlDesenvolvimento = configuracaoInstalacao(QStringLiteral("ZELTOAPI_URL_DESENVOLVIMENTO")).trimmed();
    c.urlLocal = configuracaoInstalacao(QStringLiteral("ZELTOAPI_URL_LOCAL")).trimmed();
    c.email = configuracaoInstalacao(QStringLiteral("ZELTOAPI_EMAIL")).trimmed();
    c.senha = configuracaoInstalacao(QStringLiteral("ZELTOAPI_SENHA"));
    c.arquivoCA = configuracaoInstalacao(QStringLiteral("ZELTOAPI_CA_FILE")).trimmed();
    return c;
}

ZeltoApiMaquina ZeltoApiMaquina::desta(const TSistema &sistema)
{
    ZeltoApiMaquina m;
    m.desenvolvimento = sistema.SetorDesenvolvimento();
    m.localHost = sistema.TituloOnlineLocalHost();
    const TDadosComputador dados;
    m.grupoRede = dados.getGrupoRede().toUpper();
    m.dominioConta = dados.getDominio().toUpper();
    return m;
}

TUrl TLibAcessZeltoAPI::CanAcess(const QString &contrato, const ZeltoApiAmbiente &ambiente)
{
    const ZeltoApiConfig &c = ambiente.config;
    const ZeltoApiMaquina &m = ambiente.maquina;
    TUrl u;
    u.Dominio = m.grupoRede.toUpper();
    if (m.desenvolvimento) {
        u.url = m.localHost ? c.urlLocal : c.urlDesenvolvimento;
        u.Ambiente = TAmbienteStore::asDesenvolvimento;
    } else if (u.Dominio.contains(kDominioFabricante)) {
        u.url = m.localHost ? c.urlLocal : c.urlTeste;
        u.Ambiente = TAmbienteStore::asTeste;
        if (contrato.contains(QLatin1String("2000"))) {
            u.url = c.urlProducao;
            u.Ambiente = TAmbienteStore::asProducao;
        }
    } else {
        u.url = c.urlProducao;
        u.Ambiente = TAmbienteStore::asProducao;
    }
    u.url = semBarraFinalZapi(u.url);
    if (u.url.isEmpty())
        throw PdvError(QStringLiteral("Não foi possível definir a url"));
    return u;
}

bool TLibAcessZeltoAPI::CanAcessMongo(const QString &contrato, const ZeltoApiAmbiente &ambiente)
{
    if (contrato.isEmpty())
        throw PdvError(QStringLiteral("FContrato não definido!"));
    const QString dominio = ambiente.maquina.dominioConta.toUpper();
    if (dominio != kDominioFabricante)
        return true;
    if (contrato.mid(4) == QLatin1String("2000"))
        return true;
    const QString url = CanAcess(contrato, ambiente).url;
    // An unset host must not match every address.
    for (const QString &permitido : {ambiente.config.urlDesenvolvimento, ambiente.config.urlLocal}) {
        const QString p = semBarraFinalZapi(permitido);
        if (!p.isEmpty() && url.contains(p))
            return true;
    }
    return false;
}

QString TLibAcessZeltoAPI::GetDescricaoAmbiente(TAmbienteStore ambiente)
{
    switch (ambiente) {
    case TAmbienteStore::asDesenvolvimento: return QStringLiteral("Desenvolvimento");
    case TAmbienteStore::asTeste: return QStringLiteral("Teste");
    case TAmbienteStore::asProducao: return QStringLiteral("Produção");
    }
    return QString();
}

// --- errors ---

qint64 TLibAcessZeltoAPI::CreateGuid(FbTransaction &transacao)
{
    // The system's random source, not a clock-seeded one: two tills drawing at the same moment
    // must not meet. Both the receivables and the register are checked.
    FbStatement existe(transacao, QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from RECEBER "
                                                 "where REC_GUID = :G) or exists (select 1 from MOVIMENTOCLOUD "
                                                 "where MVC_GUID = :G)"));
    qint64 guid = 0;
    do {
        guid = qint32(QRandomGenerator::system()->generate());
        existe.setParam(QStringLiteral("G"), guid);
        existe.execute();
    } while (existe.next());
    FbStatement insere(transacao, QStringLiteral("Insert into MOVIMENTOCLOUD(MVC_GUID) values (:MVC_GUID) "));
    insere.setParam(QStringLiteral("MVC_GUID"), guid);
    insere.execute();
    return guid;
}

ErroProtocoloZeltoApi::ErroProtocoloZeltoApi(int status, const QString &mensagem, const QByteArray &corpo)
    : PdvError(texto(status, mensagem, QString::fromUtf8(corpo), kCR)), m_status(status), m_mensagem(mensagem),
      m_corpo(QString::fromUtf8(corpo))
{
}

QString ErroProtocoloZeltoApi::texto(int status, const QString &mensagem, const QString &corpo, const QString &quebra)
{
    return QStringLiteral("Error code: ") + QString::number(status) + quebra + QStringLiteral(" Error message : ") +
           mensagem + quebra + QStringLiteral("Error : ") + corpo;
}

// --- token ---

const QByteArray TZeltoApiIdHTTP::UserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/94.0.4606.71 "
    "Safari/537.36";

TZeltoApiIdHTTP::TZeltoApiIdHTTP(const ZeltoApiAmbiente &ambiente) : m_ambiente(ambiente) {}

bool TZeltoApiIdHTTP::PrecisaLogin(const QDateTime &agora) const
{
    return mAccess_Token.isEmpty() || !mDate_Exp_Token.isValid() || agora > mDate_Exp_Token.addSecs(-600);
}

TUtilEndpoint::Pedido TZeltoApiIdHTTP::CriaIdHTTP(TLog &log, const QString &contrato)
{
    if (contrato.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Contrato não pode ser vazia."));
    QString token;
    if (PrecisaLogin()) {
        TUtilEndpoint::Pedido login;
        login.metodo = "POST";
        login.url = TLibAcessZeltoAPI::CanAcess(contrato, m_ambiente).url + QStringLiteral("/auth/login");
        login.timeoutMs = TimeoutLoginMs;
        login.userAgent = UserAgent;
        login.arquivoCA = m_ambiente.config.arquivoCA;
        login.cabecalhos = {QByteArrayLiteral("Content-Type: application/json")};
        login.corpo = (QStringLiteral("{\r\n    \"email\": ") + jsonTextoZapi(m_ambiente.config.email) +
                       QStringLiteral(",\r\n    \"password\": ") + jsonTextoZapi(m_ambiente.config.senha) +
                       QStringLiteral("\r\n}\r\n"))
                          .toUtf8();
        const RespostaHttp r = TUtilEndpoint::DoRequest(login);
        if (r.status >= 400) {
            const ErroProtocoloZeltoApi e(r.status, r.linhaStatus.trimmed(), r.corpo);
            log.GeraLog(e.message());
            throw e;
        }
        if (r.status == 0) {
            log.GeraLog(linhaErroZapi(QStringLiteral("Erro na busca da ocorrencia!"), r, r.erro));
            throw PdvError(r.erro);
        }
        if (r.status == 200) {
            const QJsonDocument d = QJsonDocument::fromJson(r.corpo);
            token = d.object().value(QStringLiteral("token")).toString();
            if (!d.isObject() || token.isEmpty()) {
                const QString m = QStringLiteral("Resposta de login inválida.");
                log.GeraLog(linhaErroZapi(QStringLiteral("Erro na busca da ocorrencia!"), r, m));
                throw PdvError(m);
            }
            mAccess_Token = token;
            mDate_Exp_Token = Relogio::agora().addSecs(60 * 60);
        }
        // Any other status: no token; the server refuses the request that follows.
    } else {
        token = mAccess_Token;
    }
    TUtilEndpoint::Pedido p;
    p.timeoutMs = TimeoutMs;
    p.userAgent = UserAgent;
    p.arquivoCA = m_ambiente.config.arquivoCA;
    p.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"), "contrato: " + contrato.toUtf8(),
                    "authorization: " + token.toUtf8()};
    return p;
}

// --- answers ---

TResultRoot TResultRoot::FromJson(const QByteArray &json)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (!d.isObject())
        throw PdvError(erro.error != QJsonParseError::NoError ? erro.errorString()
                                                              : QStringLiteral("Resposta do servidor inválida."));
    TResultRoot r;
    for (const QJsonValue &v : d.object().value(QStringLiteral("dados")).toArray()) {
        const QJsonObject o = v.toObject();
        TDadosDTO x;
        x.GUID = inteiroJsonZapi(o.value(QStringLiteral("GUID")));
        x.Id = o.value(QStringLiteral("_id")).toString();
        x.Erro = o.value(QStringLiteral("ERRO")).toString();
        x.Count = int(inteiroJsonZapi(o.value(QStringLiteral("COUNT"))));
        x.Empresa = int(inteiroJsonZapi(o.value(QStringLiteral("EMP"))));
        x.UltimaAtualizacao = int(inteiroJsonZapi(o.value(QStringLiteral("UAM"))));
        x.Filial = int(inteiroJsonZapi(o.value(QStringLiteral("FILIAL"))));
        x.COL_INF = o.value(QStringLiteral("COL_INF")).toString();
        x.COL_TIP = o.value(QStringLiteral("COL_TIP")).toString();
        r.Dados << x;
    }
    return r;
}

// --- routes ---

TMethodTable::TMethodTable(FbDatabase *conexao, const QString &contrato, TLog *log, const QString &nomeLog)
    : FConexao(conexao), FContrato(contrato), FLog(log)
{
    if (!FLog) {
        m_logProprio = std::make_unique<TLog>(nomeLog, true, true);
        FLog = m_logProprio.get();
    }
}

TMethodTable::~TMethodTable() = default;

void TMethodTable::ValidaConexaoContrato() const
{
    if (!FConexao || !FConexao->isAttached()) {
        const QString m = QStringLiteral("Conexão não definida. Favor informar a conexão!");
        FLog->GeraLog(m);
        throw PdvError(m);
    }
    if (FContrato.trimmed().isEmpty()) {
        const QString m = QStringLiteral("Contrato não informado. Favor informar o contrato!");
        FLog->GeraLog(m);
        throw PdvError(m);
    }
}

QString TMethodTable::Get(TZeltoApiIdHTTP &http, qint64 guid)
{
    ValidaConexaoContrato();
    if (FRota.isEmpty()) {
        const QString m = QStringLiteral("Rota não definida. Favor informar a Rota!");
        FLog->GeraLog(m);
        throw PdvError(m);
    }
    if (FFiltro.isEmpty() && guid != 0)
        FFiltro = QString::number(guid);
    return QString::fromUtf8(Envia(http, "GET", QLatin1Char('/') + FRota + QLatin1Char('/') + FFiltro, QByteArray(),
                                   QStringLiteral("Erro na busca da ocorrencia!")));
}

QByteArray TMethodTable::Envia(TZeltoApiIdHTTP &http, const QByteArray &metodo, const QString &caminho,
                               const QByteArray &corpo, const QString &primeiraLinha)
{
    TUtilEndpoint::Pedido p = http.CriaIdHTTP(*FLog, FContrato);
    p.metodo = metodo;
    p.url = TLibAcessZeltoAPI::CanAcess(FContrato, http.Ambiente()).url + caminho;
    p.corpo = corpo;
    p.corpoNoGet = true;
    const RespostaHttp r = TUtilEndpoint::DoRequest(p);
    if (r.status >= 400) {
        const ErroProtocoloZeltoApi e(r.status, r.linhaStatus.trimmed(), r.corpo);
        FLog->GeraLog(e.message());
        throw e;
    }
    if (r.status == 0) {
        FLog->GeraLog(linhaErroZapi(primeiraLinha, r, r.erro));
        throw PdvError(r.erro);
    }
    if (r.status != 200) {
        const QString m = QStringLiteral("Servidor não retornou código 200.");
        FLog->GeraLog(m);
        FLog->GeraLog(linhaErroZapi(primeiraLinha, r, m));
        throw PdvError(m);
    }
    return r.corpo;
}

QString DataJsonZapi(const QDateTime &data)
{
    const QDateTime d = data.isValid() ? data : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QJsonObject MembrosZapi(const QList<MembroZapi> &membros, const FbStatement *linha, const QSet<QByteArray> &daLinha)
{
    QJsonObject o;
    for (const MembroZapi &m : membros) {
        const QString nome = QLatin1String(m.nome);
        QVariant v;
        if (linha && (daLinha.isEmpty() || daLinha.contains(QByteArray(m.nome)))) {
            const int c = linha->columnIndex(nome);
            if (c >= 0 && !linha->isNull(c))
                v = linha->value(c);
        }
        switch (m.tipo) {
        case TipoMembroZapi::Texto: o.insert(nome, v.isValid() ? v.toString().trimmed() : QString()); break;
        case TipoMembroZapi::Inteiro: o.insert(nome, v.isValid() ? v.toInt() : 0); break;
        case TipoMembroZapi::Inteiro64: o.insert(nome, v.isValid() ? v.toLongLong() : 0); break;
        case TipoMembroZapi::Moeda: o.insert(nome, v.isValid() ? Currency::fromVariant(v).toDouble() : 0.0); break;
        case TipoMembroZapi::DataHora:
            o.insert(nome, DataJsonZapi(!v.isValid()                     ? QDateTime()
                                        : v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                         : v.toDateTime()));
            break;
        }
    }
    return o;
}

TUpdateMovimentoCloud::TUpdateMovimentoCloud(FbDatabase &conexao, TLog &log, const QByteArray &resposta)
    : FConexao(conexao), FLog(log), FDataString(resposta)
{
}

void TUpdateMovimentoCloud::Update()
{
    try {
        const TResultRoot r = TResultRoot::FromJson(FDataString);
        TransactionGuard g(FConexao);
        FbStatement st(g.transaction(),
                       QStringLiteral("update MOVIMENTOCLOUD set MVC_IDMG = :MVC_IDMG where MVC_GUID = :MVC_GUID "));
        for (const TDadosDTO &d : r.Dados) {
            // An element without an id was not accepted: its row stays to be sent again.
            if (d.Id.isEmpty())
                continue;
            st.setParam(QStringLiteral("MVC_IDMG"), d.Id);
            st.setParam(QStringLiteral("MVC_GUID"), d.GUID);
            st.execute();
        }
        g.commit();
    } catch (const PdvError &e) {
        FLog.GeraLog(QStringLiteral("Erro na atualização do movimento cloud! Erro: ") + e.message());
        throw;
    }
}
