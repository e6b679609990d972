#include <cloud/zeltoapimidiassociais.h>

#include <core/log.h>
#include <core/messages.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

const QString kQuebraMidia = QStringLiteral("\r");

QString linhaErroMidia(const QString &primeira, const RespostaHttp &r, const QString &mensagem)
{
    return primeira + kQuebraMidia + QString::number(r.status) + QStringLiteral(" - ") + r.linhaStatus.trimmed()
           + kQuebraMidia + QStringLiteral("Erro: ") + mensagem;
}

} // namespace

QByteArray TMidiasSociaisRoot::ToJson() const
{
    QJsonArray lista;
    for (const TMidiasSociaisDTO &d : midiassociais) {
        QJsonObject o;
        o.insert(QStringLiteral("CLC_CON"), d.CLC_CON);
        o.insert(QStringLiteral("CLC_INF"), d.CLC_INF);
        o.insert(QStringLiteral("CLC_MDS"), d.CLC_MDS);
        o.insert(QStringLiteral("CLC_TIP"), d.CLC_TIP);
        o.insert(QStringLiteral("_id"), d._id);
        lista.append(o);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("midiassociais"), lista}}).toJson(QJsonDocument::Compact);
}

TMidiasSociaisRoot TMidiasSociaisRoot::FromJson(const QByteArray &json)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw PdvError(QStringLiteral("Resposta inválida do servidor: ") + erro.errorString());
    TMidiasSociaisRoot r;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("midiassociais")).toArray()) {
        const QJsonObject o = v.toObject();
        TMidiasSociaisDTO d;
        d.CLC_CON = o.value(QStringLiteral("CLC_CON")).toString();
        d.CLC_INF = o.value(QStringLiteral("CLC_INF")).toString();
        d.CLC_MDS = o.value(QStringLiteral("CLC_MDS")).toString();
        const QJsonValue tip = o.value(QStringLiteral("CLC_TIP"));
        d.CLC_TIP = tip.isString() ? tip.toString().toInt() : tip.toInt();
        d._id = o.value(QStringLiteral("_id")).toString();
        r.midiassociais << d;
    }
    return r;
}

TZeltoApiMidiasSociais::TZeltoApiMidiasSociais(FbDatabase *Conexao, TLog *Log, const QString &Contrato,
                                               const ZeltoApiAmbiente &Ambiente)
    : TMethodTable(Conexao, Contrato, Log, QStringLiteral("ZeltoApiMidiasSociais.Log")), ZeltoApiIdHTTP(Ambiente)
{
    FRota = QStringLiteral("midiassociais");
    ZeltoApiIdHTTP.CriaIdHTTP(*FLog, FContrato);
}

QString TZeltoApiMidiasSociais::GetTipoMidia(int Tipo)
{
    static const char *const nomes[] = {"Facebook", "WhatsApp", "E-mail",   "Site",   "Instagram",
                                        "Twitter",  "Skype",    "LinkedIn", "Contato"};
    return QString::fromLatin1(Tipo >= 0 && Tipo <= 8 ? nomes[Tipo] : nomes[0]);
}

QByteArray TZeltoApiMidiasSociais::pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                                        const QString &primeiraLinha, bool &ok)
{
    ok = false;
    TUtilEndpoint::Pedido p = ZeltoApiIdHTTP.CriaIdHTTP(*FLog, FContrato);
    p.metodo = metodo;
    p.url = TLibAcessZeltoAPI::CanAcess(FContrato, ZeltoApiIdHTTP.Ambiente()).url + caminho;
    p.corpo = corpo;
    const RespostaHttp r = TUtilEndpoint::DoRequest(p);
    if (r.status >= 400) {
        Messages::information(primeiraLinha + kQuebraMidia
                              + ErroProtocoloZeltoApi::texto(r.status, r.linhaStatus.trimmed(),
                                                             QString::fromUtf8(r.corpo), kQuebraMidia));
        return {};
    }
    if (r.status == 0) {
        Messages::information(linhaErroMidia(primeiraLinha, r, r.erro));
        return {};
    }
    if (r.status != 200) {
        const QString m = QStringLiteral("Servidor não retornou código 200.");
        if (metodo == "GET")
            FLog->GeraLog(m);
        Messages::information(linhaErroMidia(primeiraLinha, r, m));
        return {};
    }
    ok = true;
    return r.corpo;
}

QString TZeltoApiMidiasSociais::get(const QString &Id)
{
    ValidaConexaoContrato();
    if (!TLibAcessZeltoAPI::CanAcessMongo(FContrato, ZeltoApiIdHTTP.Ambiente()))
        return {};
    bool ok = false;
    const QByteArray corpo = pede(
        "GET", QLatin1Char('/') + FRota + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(Id.trimmed())),
        {}, QStringLiteral("Erro na busca da mídia social!"), ok);
    return ok ? QString::fromUtf8(corpo) : QString();
}

bool TZeltoApiMidiasSociais::Delete(const QString &Id)
{
    ValidaConexaoContrato();
    bool ok = false;
    pede("DELETE",
         QLatin1Char('/') + FRota + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(Id.trimmed())), {},
         QStringLiteral("Erro na busca da mídia social!"), ok);
    return ok;
}

QString TZeltoApiMidiasSociais::PostOrPut(const TMidiasSociaisRoot &Root, TTipoOperacao Operacao)
{
    ValidaConexaoContrato();
    if (Operacao != TTipoOperacao::toConversao
        && !TLibAcessZeltoAPI::CanAcessMongo(FContrato, ZeltoApiIdHTTP.Ambiente())) {
        Messages::information(QStringLiteral("Ambienta de homologação/Testes: Contrato sem permissão para incluir ou "
                                             "editar mídias sociais."));
        return {};
    }
    if (Root.midiassociais.isEmpty())
        return {};
    bool ok = false;
    const QByteArray corpo = pede(Operacao == TTipoOperacao::toPut ? QByteArray("PUT") : QByteArray("POST"),
                                  QLatin1Char('/') + FRota + QLatin1Char('/'), Root.ToJson(),
                                  QStringLiteral("Erro na atualização da mídia social!"), ok);
    return ok ? QString::fromUtf8(corpo) : QString();
}
