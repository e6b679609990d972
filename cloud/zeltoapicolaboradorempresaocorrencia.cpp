#include <cloud/zeltoapicolaboradorempresaocorrencia.h>

#include <core/fbdatabase.h>
#include <core/log.h>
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

// The members of an occurrence sent to the cloud.
const QList<MembroZapi> &membrosOcorrencia()
{
    using T = TipoMembroZapi;
    static const QList<MembroZapi> m = {
        {"CEO_ABV", T::Texto},   {"CEO_CFA", T::Inteiro},  {"CEO_COD", T::Inteiro},  {"CEO_COL", T::Inteiro},
        {"CEO_CTF", T::Inteiro}, {"CEO_DTE", T::DataHora}, {"CEO_DTI", T::DataHora}, {"CEO_EMP", T::Inteiro},
        {"CEO_FIL", T::Inteiro}, {"CEO_GEA", T::Inteiro},  {"CEO_GEF", T::Inteiro},  {"CEO_GUID", T::Inteiro64},
        {"CEO_INT", T::Inteiro}, {"CEO_OBS", T::Texto},    {"CEO_ORI", T::Inteiro},  {"CEO_TIP", T::Inteiro},
        {"CEO_UAO", T::Inteiro}, {"CEO_USU", T::Inteiro},  {"CFA_NOM", T::Texto},    {"COL_INF", T::Texto},
        {"COL_TIP", T::Texto},   {"CTF_NOM", T::Texto},    {"FIL_RAZ", T::Texto},    {"GEA_DES", T::Texto},
        {"GEF_DES", T::Texto},   {"_id", T::Texto},        {"ORI_DES", T::Texto},    {"TIP_DES", T::Texto},
        {"USU_RAZ", T::Texto}};
    return m;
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

bool TZeltoApiColaboradorEmpresaOcorrencia::Post(int Limite)
{
    ValidaConexaoContrato();
    if (!TLibAcessZeltoAPI::CanAcessMongo(FContrato, FHttp.Ambiente()))
        return false;
    const QString primeira = QStringLiteral("Erro na atualização da ocorrencia!");
    QJsonArray lista;
    {
        FbTransaction tr(*FConexao, true, true);
        FbStatement st(
            tr, QStringLiteral("select first %1 CEO_GUID, ").arg(qMax(Limite, 0))
                    + QStringLiteral(
                        "COL.COL_TIP, COL.COL_INF, CEO_ABV, CEO_CFA, CEO_COD, CEO_COL, CEO_CTF, CEO_DTE, CEO_DTI,\r"
                        "CEO_EMP, CEO_FIL, CEO_GEA, CEO_GEF, CEO_INT, CEO_OBS, CEO_ORI, CEO_TIP, CEO_UAO, CEO_USU,\r"
                        "CFA.CTF_NOM as CFA_NOM, CTF.CTF_NOM as CTF_NOM,\r"
                        "case CEO_ORI when 1 then 'Manual' when 2 then 'Troca de Categoria' "
                        "when 3 then 'Troca de Grupo Econômico' when 5 then 'Cliente Inativo' "
                        "when 6 then 'Cliente Ativo' else null end as ORI_DES,\r"
                        "case CEO_TIP when 1 then 'Geral' when 2 then 'Comercial' when 3 then 'Financeira' "
                        "else null end as TIP_DES,\r"
                        "CEO_USU || ' - ' || USU.COL_RAZ as USU_RAZ, GEA.GRC_DES as GEA_DES, GEF.GRC_DES as GEF_DES,\r"
                        "(select first 1 cast(FIL_COD || ' - ' || iif(coalesce(FIL_APE, '') <> '', FIL_APE, FIL_RAZ) "
                        "as varchar(70)) from FILIAL where FIL_EMP = CEO_EMP and FIL_COD = Coalesce(CEO_FIL,1)) "
                        "as FIL_RAZ\r"
                        "from MOVIMENTOCLOUD\r"
                        "inner join COLABORADOREMPRESAOCORRENCIA on CEO_GUID = MVC_GUID\r"
                        "left join COLABORADOR COL on COL.COL_COD = CEO_COL\r"
                        "left join CATEGORIAFINANCEIRA CFA on CFA.CTF_COD = CEO_CFA\r"
                        "left join CATEGORIAFINANCEIRA CTF on CTF.CTF_COD = CEO_CTF\r"
                        "left join COLABORADOR USU on USU.COL_COD = CEO_USU\r"
                        "left join GRUPOCLIENTE GEA on GEA.GRC_COD = CEO_GEA\r"
                        "left join GRUPOCLIENTE GEF on GEF.GRC_COD = CEO_GEF\r"
                        "where MVC_IDMG is null"));
        st.execute();
        while (st.next())
            lista.append(MembrosZapi(membrosOcorrencia(), &st));
    }
    if (lista.isEmpty())
        return true;
    Log().GeraLog(QStringLiteral("Ocorrencia - Transmitindo: ") + QString::number(lista.size()));
    const QByteArray corpo = QJsonDocument(QJsonObject{{QStringLiteral("colaboradorempresaocorrencia"), lista}})
                                 .toJson(QJsonDocument::Compact);
    const QByteArray resposta = Envia(FHttp, "POST", QLatin1Char('/') + FRota + QLatin1Char('/'), corpo, primeira);
    Log().GeraLog(QStringLiteral("Transmitido.. "));
    TUpdateMovimentoCloud(*FConexao, Log(), resposta).Update();
    return true;
}
