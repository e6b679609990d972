#include <cloud/zeltoapicolaboradorempresaocorrencia.h>

#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

int ceoInteiro(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInt();
    if (v.isString())
        return v.toString().trimmed().toInt();
    return 0;
}

QString ceoTexto(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

// The service writes dates as "yyyy-MM-dd", with or without a time after them.
QDate ceoData(const QJsonValue &v)
{
    const QString t = ceoTexto(v).trimmed();
    return t.size() < 10 ? QDate() : QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TColaboradorempresaocorrenciaRoot TColaboradorempresaocorrenciaRoot::FromJson(const QByteArray &json)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw PdvError(QStringLiteral("Resposta inválida do servidor: ") + erro.errorString());
    const QJsonValue lista = doc.object().value(QStringLiteral("colaboradorempresaocorrencia"));
    TColaboradorempresaocorrenciaRoot r;
    if (lista.isUndefined() || lista.isNull())
        return r;
    if (!lista.isArray())
        throw PdvError(QStringLiteral("Resposta inválida do servidor: lista de ocorrências ausente"));
    for (const QJsonValue &v : lista.toArray()) {
        if (!v.isObject())
            throw PdvError(QStringLiteral("Resposta inválida do servidor: ocorrência sem campos"));
        const QJsonObject o = v.toObject();
        TColaboradorEmpresaOcorrenciaDTO d;
        d.CEO_COD = ceoInteiro(o.value(QStringLiteral("CEO_COD")));
        d.CEO_EMP = ceoInteiro(o.value(QStringLiteral("CEO_EMP")));
        d.CEO_COL = ceoInteiro(o.value(QStringLiteral("CEO_COL")));
        d.CEO_ORI = ceoInteiro(o.value(QStringLiteral("CEO_ORI")));
        d.CEO_DTE = ceoData(o.value(QStringLiteral("CEO_DTE")));
        d.CEO_DTI = ceoData(o.value(QStringLiteral("CEO_DTI")));
        d.CEO_ABV = ceoTexto(o.value(QStringLiteral("CEO_ABV")));
        d.CEO_CFA = ceoInteiro(o.value(QStringLiteral("CEO_CFA")));
        d.CEO_CTF = ceoInteiro(o.value(QStringLiteral("CEO_CTF")));
        d.CEO_USU = ceoInteiro(o.value(QStringLiteral("CEO_USU")));
        d.CEO_OBS = ceoTexto(o.value(QStringLiteral("CEO_OBS")));
        d.CEO_TIP = ceoInteiro(o.value(QStringLiteral("CEO_TIP")));
        d.CEO_GEA = ceoInteiro(o.value(QStringLiteral("CEO_GEA")));
        d.CEO_GEF = ceoInteiro(o.value(QStringLiteral("CEO_GEF")));
        d.ORI_DES = ceoTexto(o.value(QStringLiteral("ORI_DES")));
        d.TIP_DES = ceoTexto(o.value(QStringLiteral("TIP_DES")));
        d.FIL_RAZ = ceoTexto(o.value(QStringLiteral("FIL_RAZ")));
        d.USU_RAZ = ceoTexto(o.value(QStringLiteral("USU_RAZ")));
        d.CFA_NOM = ceoTexto(o.value(QStringLiteral("CFA_NOM")));
        d.CTF_NOM = ceoTexto(o.value(QStringLiteral("CTF_NOM")));
        d.GEA_DES = ceoTexto(o.value(QStringLiteral("GEA_DES")));
        d.GEF_DES = ceoTexto(o.value(QStringLiteral("GEF_DES")));
        r.colaboradorempresaocorrencia << d;
    }
    return r;
}

TZeltoApiColaboradorEmpresaOcorrencia::TZeltoApiColaboradorEmpresaOcorrencia(FbDatabase *Conexao, TZeltoApiIdHTTP &Http,
                                                                             TLog *Log, const QString &Contrato)
    : TMethodTable(Conexao, Contrato, Log, QStringLiteral("TZeltoApiColaboradorEmpresaOcorrencia.Log")), FHttp(Http)
{
    FRota = QStringLiteral("colaboradorempresaocorrencia");
}

void TZeltoApiColaboradorEmpresaOcorrencia::get(const QString &Tipo, const QString &Inscricao, QString &Json)
{
    Json.clear();
    ValidaConexaoContrato();
    // The document is typed at the till: it reaches the query string encoded.
    const QString caminho = QLatin1Char('/') + FRota + QStringLiteral("/?COL_TIP=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(Tipo.trimmed())) + QStringLiteral("&COL_INF=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(Inscricao.trimmed()));
    Json = QString::fromUtf8(Envia(FHttp, "GET", caminho, QByteArray(),
                                   QStringLiteral("Erro na busca das ocorrências do cliente na matriz!")));
}
