#include <cloud/zeltoapireceber.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

QByteArray TPagamentosRoot::AsJson() const
{
    QJsonArray itens;
    for (const TPagamentosDTO &p : receber)
        itens.append(QJsonObject{{QStringLiteral("DESC_ACR"), p.DESC_ACR.toDouble()},
                                 {QStringLiteral("PRE_VLP"), p.PRE_VLP.toDouble()},
                                 {QStringLiteral("REC_GUID"), p.REC_GUID}});
    return QJsonDocument(QJsonObject{{QStringLiteral("filial"), filial}, {QStringLiteral("receber"), itens}})
        .toJson(QJsonDocument::Compact);
}

TZeltoApiReceber::TZeltoApiReceber(FbDatabase *Conexao, TZeltoApiIdHTTP &ZeltoApiIdHTTP, int Filial, TLog *Log,
                                   const QString &Contrato)
    : TMethodTable(Conexao, Contrato, Log, QStringLiteral("TZeltoApiReceber.Log")), FFilial(Filial),
      FZeltoApiIdHTTP(ZeltoApiIdHTTP)
{
    FRota = QStringLiteral("receber");
}

QString TZeltoApiReceber::Get(const TPagamentosRoot &filtro)
{
    ValidaConexaoContrato();
    if (!TLibAcessZeltoAPI::CanAcessMongo(FContrato, FZeltoApiIdHTTP.Ambiente()))
        return QString();
    return QString::fromUtf8(Envia(FZeltoApiIdHTTP, "GET", QLatin1Char('/') + FRota, filtro.AsJson(),
                                   QStringLiteral("Erro na busca da do receber!")));
}

QString TZeltoApiReceber::Delete(const QString &json)
{
    return QString::fromUtf8(Envia(FZeltoApiIdHTTP, "DELETE", QLatin1Char('/') + FRota, json.toUtf8(),
                                   QStringLiteral("Erro ao deletar o cheque do receber!")));
}
