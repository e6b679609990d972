#include <cloud/zeltoapireceber.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const QList<MembroZapi> &membrosReceber()
{
    using T = TipoMembroZapi;
    static const QList<MembroZapi> m = {
        {"COL_CHQ_INF", T::Texto}, {"COL_CHQ_RAZ", T::Texto},  {"COL_CHQ_TIP", T::Texto},   {"COL_RAZ", T::Texto},
        {"COL_TIP", T::Texto},     {"COL_INF", T::Texto},      {"DATA_BAIXA", T::DataHora}, {"MOV_GUID", T::Inteiro64},
        {"REC_AGE", T::Inteiro},   {"REC_AVD", T::Inteiro},    {"REC_BCO", T::Inteiro},     {"REC_BCR", T::Inteiro},
        {"REC_BDD", T::Inteiro},   {"REC_BKP", T::Texto},      {"REC_COD", T::Inteiro},     {"REC_COL", T::Inteiro},
        {"REC_CTB", T::Texto},     {"REC_CTL", T::Inteiro},    {"REC_CTO", T::Texto},       {"REC_CVC", T::Inteiro},
        {"REC_DAD", T::Inteiro},   {"REC_DOC", T::Texto},      {"REC_DPR", T::DataHora},    {"REC_DTA", T::DataHora},
        {"REC_DTE", T::DataHora},  {"REC_DTF", T::DataHora},   {"REC_DTI", T::DataHora},    {"REC_DTP", T::DataHora},
        {"REC_DTV", T::DataHora},  {"REC_ECF", T::Inteiro},    {"REC_EMP", T::Inteiro},     {"REC_EQD", T::DataHora},
        {"REC_EQF", T::Texto},     {"REC_FBTO", T::Texto},     {"REC_FIL", T::Inteiro},     {"REC_FPA", T::Inteiro},
        {"REC_FPI", T::Texto},     {"REC_FUN", T::Inteiro},    {"REC_GCR", T::Texto},       {"REC_GUID", T::Inteiro64},
        {"REC_GUIT", T::Inteiro},  {"REC_IDCONV", T::Inteiro}, {"REC_INF", T::Texto},       {"REC_INT", T::Inteiro},
        {"REC_IRP", T::Inteiro},   {"REC_JUR", T::Moeda},      {"REC_LZT", T::Inteiro},     {"REC_MCB", T::Inteiro},
        {"REC_MCF", T::Inteiro},   {"REC_MCX", T::Inteiro},    {"REC_MOE", T::Inteiro},     {"REC_MUL", T::Moeda},
        {"REC_NBC", T::Texto},     {"REC_NCR", T::Texto},      {"REC_NCT", T::Texto},       {"REC_NTF", T::Inteiro},
        {"REC_NTP", T::Inteiro},   {"REC_OB1", T::Texto},      {"REC_OB2", T::Texto},       {"REC_OCO", T::Inteiro},
        {"REC_OCX", T::DataHora},  {"REC_OMC", T::Inteiro},    {"REC_OPE", T::Inteiro},     {"REC_ORI", T::Inteiro},
        {"REC_PAR", T::Inteiro},   {"REC_PCR", T::Moeda},      {"REC_PDE", T::Moeda},       {"REC_PEF", T::Inteiro},
        {"REC_PER", T::Inteiro},   {"REC_PLA", T::Inteiro},    {"REC_REP", T::Inteiro},     {"REC_SCE", T::Inteiro},
        {"REC_SLD", T::Moeda},     {"REC_STD", T::Texto},      {"REC_TCE", T::Inteiro},     {"REC_TIC", T::Inteiro},
        {"REC_TIF", T::Inteiro},   {"REC_TIP", T::Inteiro},    {"REC_TOL", T::Inteiro},     {"REC_TPA", T::Inteiro},
        {"REC_TPC", T::Texto},     {"REC_VAD", T::Moeda},      {"REC_VDE", T::Moeda},       {"REC_VDV", T::Moeda},
        {"REC_VJU", T::Moeda},     {"REC_VLR", T::Moeda},      {"REC_VLT", T::Moeda},       {"REC_VMU", T::Moeda},
        {"REC_VRE", T::Moeda},     {"REC_VTP", T::Moeda},      {"REC_TCO", T::Inteiro}};
    return m;
}

const QList<MembroZapi> &membrosCheque()
{
    using T = TipoMembroZapi;
    static const QList<MembroZapi> m = {
        {"CHQ_AGE", T::Inteiro},    {"CHQ_BC3", T::Inteiro},    {"CHQ_BCH", T::Inteiro},   {"CHQ_BCO", T::Inteiro},
        {"CHQ_BDD", T::Inteiro},    {"CHQ_BDT", T::DataHora},   {"CHQ_BMC", T::Inteiro},   {"CHQ_BPE", T::Inteiro},
        {"CHQ_CHB", T::Inteiro},    {"CHQ_CMC7", T::Texto},     {"CHQ_CMP", T::Inteiro},   {"CHQ_COD", T::Inteiro},
        {"CHQ_COL", T::Inteiro},    {"CHQ_CRD", T::Inteiro},    {"CHQ_CTA", T::Texto},     {"CHQ_CTL", T::Inteiro},
        {"CHQ_DAC", T::DataHora},   {"CHQ_DAR", T::DataHora},   {"CHQ_DBL", T::DataHora},  {"CHQ_DCB", T::DataHora},
        {"CHQ_DDL", T::DataHora},   {"CHQ_DDV", T::DataHora},   {"CHQ_DEL", T::DataHora},  {"CHQ_DEM", T::DataHora},
        {"CHQ_DPR", T::DataHora},   {"CHQ_DRL", T::DataHora},   {"CHQ_DRM", T::DataHora},  {"CHQ_DTA", T::DataHora},
        {"CHQ_DTE", T::DataHora},   {"CHQ_DTI", T::DataHora},   {"CHQ_DTV", T::DataHora},  {"CHQ_EDD", T::Texto},
        {"CHQ_EFO", T::Texto},      {"CHQ_EIE", T::Texto},      {"CHQ_EIN", T::Texto},     {"CHQ_EMP", T::Inteiro},
        {"CHQ_ENO", T::Texto},      {"CHQ_EQD", T::DataHora},   {"CHQ_ETI", T::Texto},     {"CHQ_FIL", T::Inteiro},
        {"CHQ_GUID", T::Inteiro64}, {"CHQ_IDCONV", T::Inteiro}, {"CHQ_INT", T::Inteiro},   {"CHQ_LIB", T::Texto},
        {"CHQ_LOT", T::Inteiro},    {"CHQ_LSC", T::Inteiro},    {"CHQ_LTA", T::Inteiro},   {"CHQ_LZT", T::Inteiro},
        {"CHQ_MCX", T::Inteiro},    {"CHQ_MOC", T::Inteiro},    {"CHQ_NRA", T::Inteiro},   {"CHQ_NRO", T::Inteiro},
        {"CHQ_OBS", T::Texto},      {"CHQ_OBL", T::Texto},      {"CHQ_ODL", T::Texto},     {"CHQ_OEL", T::Texto},
        {"CHQ_OEM", T::Texto},      {"CHQ_ORI", T::Inteiro},    {"CHQ_ORL", T::Texto},     {"CHQ_ORM", T::Texto},
        {"CHQ_PAR", T::Inteiro},    {"CHQ_PCB", T::Inteiro},    {"CHQ_PCD", T::Inteiro},   {"CHQ_PER", T::Inteiro},
        {"CHQ_REP", T::Inteiro},    {"CHQ_STS", T::Texto},      {"CHQ_TAC", T::Texto},     {"CHQ_TCC", T::Inteiro},
        {"CHQ_TER", T::Texto},      {"CHQ_TIC", T::Inteiro},    {"CHQ_TIF", T::Inteiro},   {"CHQ_TJ2", T::Moeda},
        {"CHQ_TJ3", T::Moeda},      {"CHQ_TJD", T::Moeda},      {"CHQ_UBL", T::Inteiro},   {"CHQ_UDL", T::Inteiro},
        {"CHQ_UEL", T::Inteiro},    {"CHQ_UEM", T::Inteiro},    {"CHQ_URL", T::Inteiro},   {"CHQ_URM", T::Inteiro},
        {"CHQ_VAP", T::Moeda},      {"CHQ_VLR", T::Moeda},      {"COL_CHQ_INF", T::Texto}, {"COL_CHQ_RAZ", T::Texto},
        {"COL_CHQ_TIP", T::Texto},  {"CHQ_TCO", T::Inteiro}};
    return m;
}

QSet<QByteArray> nomesReceber(const char *nomes)
{
    QSet<QByteArray> r;
    for (const QByteArray &n : QByteArray(nomes).split(' '))
        if (!n.isEmpty())
            r.insert(n);
    return r;
}

const char *const kSempre = "COL_RAZ REC_COD REC_CTL REC_CVC REC_DTA REC_DTE REC_DTP REC_DTV REC_FBTO REC_FIL "
                            "REC_GUID REC_IDCONV REC_MCX REC_NBC REC_NTF REC_OB1 REC_ORI REC_PER REC_PLA REC_SLD "
                            "REC_VAD REC_VDE REC_VJU REC_VLR REC_VLT REC_VMU REC_VRE REC_VTP REC_INF REC_TPC REC_PAR";
const char *const kMatriz = "COL_CHQ_INF COL_CHQ_RAZ COL_CHQ_TIP REC_AGE REC_AVD REC_BCO REC_BCR REC_BDD REC_COL "
                            "REC_CTB REC_DOC REC_DPR REC_DAD REC_DTF REC_DTI REC_EMP REC_EQD REC_EQF REC_FPA REC_FPI "
                            "REC_GCR REC_INT REC_JUR REC_LZT REC_MCB REC_MCF REC_MUL REC_NCR REC_NCT REC_OB2 REC_PCR "
                            "REC_PDE REC_PEF REC_REP REC_SCE REC_TCE REC_TIC REC_TIF REC_TOL REC_TPA REC_VDV REC_TCO";
const char *const kFilial = "MOV_GUID REC_BKP REC_CTO REC_ECF REC_FUN REC_GUIT REC_IRP REC_MOE REC_NTP REC_OCO "
                            "REC_OCX REC_OMC REC_OPE REC_STD REC_TIP";

// A currency as the balance body writes it: a point for the decimals, no thousands.
QString numeroReceber(const QVariant &v)
{
    return QString::number(v.isNull() ? 0.0 : Currency::fromVariant(v).toDouble(), 'g', 15);
}

} // namespace

QByteArray TChequeDeleteRoot::AsJson() const
{
    QJsonArray itens;
    for (qint64 g : cheque)
        itens.append(QJsonObject{{QStringLiteral("CHQ_GUID"), g}});
    return QJsonDocument(QJsonObject{{QStringLiteral("cheque"), itens}}).toJson(QJsonDocument::Compact);
}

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
                                   const QString &Contrato, const SlackConfig &Slack)
    : TMethodTable(Conexao, Contrato, Log, QStringLiteral("TZeltoApiReceber.Log")),
      FFilial(Filial),
      FZeltoApiIdHTTP(ZeltoApiIdHTTP),
      m_slack(Slack)
{
    FRota = QStringLiteral("receber");
}

bool TZeltoApiReceber::podeGravar()
{
    ValidaConexaoContrato();
    return TLibAcessZeltoAPI::CanAcessMongo(FContrato, FZeltoApiIdHTTP.Ambiente());
}

QString TZeltoApiReceber::Get(const TPagamentosRoot &filtro)
{
    if (!podeGravar())
        return QString();
    return QString::fromUtf8(Envia(FZeltoApiIdHTTP, "GET", QLatin1Char('/') + FRota, filtro.AsJson(),
                                   QStringLiteral("Erro na busca da do receber!")));
}

QString TZeltoApiReceber::Delete(const QString &json)
{
    // A deletion is a write as any other: the guard and the cloud store's permission first.
    if (!podeGravar())
        return QString();
    return QString::fromUtf8(Envia(FZeltoApiIdHTTP, "DELETE", QLatin1Char('/') + FRota, json.toUtf8(),
                                   QStringLiteral("Erro ao deletar o cheque do receber!")));
}

QString TZeltoApiReceber::DeleteReceberCheque(const TChequeDeleteRoot &cheques)
{
    if (!podeGravar())
        return QString();
    return QString::fromUtf8(Envia(FZeltoApiIdHTTP, "POST", QStringLiteral("/cheque/delete"), cheques.AsJson(),
                                   QStringLiteral("Erro ao deletar o cheque do receber!")));
}

bool TZeltoApiReceber::Post(int Limite)
{
    if (!podeGravar())
        return false;
    const bool matriz = FFilial == 1;
    const QString limite = QString::number(qMax(Limite, 0));
    const QString sql =
        matriz ? QStringLiteral("select FIRST ") + limite
                     + QStringLiteral(
                         " RECEBER.*, CHEQUE.*, COL_REC.COL_TIP as REC_TPC, COL_REC.COL_INF as REC_INF, "
                         "COL_REC.COL_RAZ,        COL_CHQ.COL_TIP as COL_CHQ_TIP, COL_CHQ.COL_INF as COL_CHQ_INF, "
                         "COL_CHQ.COL_RAZ as COL_CHQ_RAZ, REC_GUID as CHQ_GUID from MOVIMENTOCLOUD "
                         "inner join RECEBER on REC_GUID = MVC_GUID "
                         "left outer join COLABORADOR COL_REC on COL_REC.COL_COD = REC_COL "
                         "left outer join CHEQUEOCORRENCIA on OCH_EMP = REC_EMP and OCH_COD = REC_INT "
                         "left outer join CHEQUE on CHQ_EMP = OCH_EMP and CHQ_COD = OCH_CHQ "
                         "left outer join COLABORADOR COL_CHQ on COL_CHQ.COL_COD = CHQ_COL where MVC_IDMG is null ")
               : QStringLiteral("select FIRST ") + limite
                     + QStringLiteral(
                         " RECEBER.*,       coalesce(REC_FIO,(select PRP_INT from PROPRIEDADE where PRP_COD = "
                         "'PRS_COD')) as REC_FIL, CLI_RAZ as COL_RAZ, MOV_GUID, '0' as REC_FBTO,       REC_COD as "
                         "REC_PAR from MOVIMENTOCLOUD inner join RECEBER on REC_GUID = MVC_GUID "
                         "left outer join CLIENTE on CLI_TIP = REC_TPC and REC_INF = CLI_INF "
                         "left outer join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = REC_PER and MOV_MCF = REC_MCX "
                         "and MOV_MOT = 1 and MOV_SIT <> 'C' where MVC_IDMG is null ");
    QSet<QByteArray> nomes = nomesReceber(kSempre);
    nomes.unite(nomesReceber(FFilial < 2 ? kMatriz : kFilial));
    QJsonArray lista;
    {
        FbTransaction tr(*FConexao, true, true);
        FbStatement st(tr, sql);
        st.execute();
        while (st.next()) {
            QJsonObject o = MembrosZapi(membrosReceber(), &st, nomes);
            if (o.value(QStringLiteral("REC_FBTO")).toString().isEmpty())
                o.insert(QStringLiteral("REC_FBTO"), QStringLiteral("0"));
            const int chq = st.columnIndex(QStringLiteral("CHQ_COD"));
            const bool comCheque = FFilial < 2 && chq >= 0 && !st.isNull(chq) && st.value(chq).toInt() != 0;
            o.insert(QStringLiteral("CHEQUE"), QJsonArray{MembrosZapi(membrosCheque(), comCheque ? &st : nullptr)});
            lista.append(o);
        }
    }
    if (lista.isEmpty())
        return true;
    Log().GeraLog(QStringLiteral("Receber - Transmitindo: ") + QString::number(lista.size()));
    const QByteArray corpo =
        QJsonDocument(QJsonObject{{QStringLiteral("receber"), lista}}).toJson(QJsonDocument::Compact);
    const QByteArray resposta = Envia(FZeltoApiIdHTTP, "POST", QStringLiteral("/receber/"), corpo,
                                      QStringLiteral("Erro na atualização do receber!"));
    Log().GeraLog(QStringLiteral("Transmitido.. "));
    TUpdateMovimentoCloud(*FConexao, Log(), resposta).Update();
    return true;
}

bool TZeltoApiReceber::PutAjustaSaldo(qint64 Guid)
{
    if (!podeGravar())
        return false;
    QString corpo;
    {
        FbTransaction tr(*FConexao, true, true);
        FbStatement st(tr, QStringLiteral("select REC_GUID, REC_SLD, REC_DTP, REC_VTP from RECEBER "
                                          "where REC_GUID = :REC_GUID"));
        st.setParam(QStringLiteral("REC_GUID"), Guid);
        st.execute();
        if (!st.next())
            return false;
        const QDate dtp = st.value(2).toDate();
        const QString data = (dtp.isValid() ? dtp : QDate(1899, 12, 30)).toString(QStringLiteral("yyyy-MM-dd"));
        corpo = QStringLiteral("{\r\n  \"REC_DTP\": \"") + data + QStringLiteral("T00:00:00.000Z\",\r\n")
                + QStringLiteral("  \"REC_SLD\": ") + numeroReceber(st.value(1)) + QStringLiteral(",\r\n")
                + QStringLiteral("  \"REC_VTP\": ") + numeroReceber(st.value(3)) + QStringLiteral("\r\n}");
    }
    Log().GeraLog(QStringLiteral("Receber - Ajustando saldo: GUID") + QString::number(Guid));
    const QByteArray resposta =
        Envia(FZeltoApiIdHTTP, "PUT", QStringLiteral("/receber/corrigirSaldo/") + QString::number(Guid), corpo.toUtf8(),
              QStringLiteral("Erro na atualização do receber!"));
    Log().GeraLog(QStringLiteral("Saldo ajustado.. "));
    TUpdateMovimentoCloud(*FConexao, Log(), resposta).Update();
    return true;
}

bool TZeltoApiReceber::PutPagamento(const QString &Guids)
{
    if (!podeGravar())
        return false;
    // Only numbers reach the statement.
    QStringList numeros;
    for (const QString &g : Guids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = g.trimmed().toLongLong(&ok);
        if (!ok)
            throw PdvError(QStringLiteral("GUID inválido: ") + g.trimmed());
        numeros << QString::number(n);
    }
    if (numeros.isEmpty())
        return true;
    QJsonArray lista;
    {
        FbTransaction tr(*FConexao, true, true);
        FbStatement st(tr, QStringLiteral("select REC_GUID, REC_SLD, REC_DTP, REC_VTP from RECEBER where REC_GUID in (")
                               + numeros.join(QLatin1Char(',')) + QLatin1Char(')'));
        st.execute();
        const QSet<QByteArray> nomes = nomesReceber("REC_GUID REC_SLD REC_DTP REC_VTP");
        while (st.next()) {
            QJsonObject o = MembrosZapi(membrosReceber(), &st, nomes);
            o.insert(QStringLiteral("CHEQUE"), QJsonArray{MembrosZapi(membrosCheque(), nullptr)});
            lista.append(o);
        }
    }
    if (lista.isEmpty())
        return true;
    Envia(FZeltoApiIdHTTP, "PUT", QStringLiteral("/manutencao/receber/"),
          QJsonDocument(QJsonObject{{QStringLiteral("receber"), lista}}).toJson(QJsonDocument::Compact),
          QStringLiteral("Erro na atualização do receber!"));
    return true;
}

QString TZeltoApiReceber::tituloAlerta(const QString &inicio) const
{
    const TUrl u = TLibAcessZeltoAPI::CanAcess(FContrato, FZeltoApiIdHTTP.Ambiente());
    return inicio + QStringLiteral("\\nAmbiente: ") + TLibAcessZeltoAPI::GetDescricaoAmbiente(u.Ambiente)
           + QStringLiteral(" Contrato: ") + FContrato + QStringLiteral(" Filial: ") + QString::number(FFilial);
}

void TZeltoApiReceber::Reenvia1()
{
    if (!podeGravar())
        return;
    struct Local {
        qint64 guid;
        QString inscricao;
    };
    QList<Local> locais;
    {
        FbTransaction tr(*FConexao, true, true);
        FbStatement st(tr, QStringLiteral("select REC_SLD, REC_GUID, REC_INF, REC_VLT from RECEBER inner join "
                                          "MOVIMENTOCLOUD on MVC_GUID = REC_GUID where REC_GUID is not null   and "
                                          "REC_FIO = :FIL  and MVC_IDMG is not null "));
        st.setParam(QStringLiteral("FIL"), FFilial);
        st.execute();
        while (st.next())
            locais << Local{st.value(1).toLongLong(), st.value(2).toString().trimmed()};
    }
    TMethodTable nuvem(FConexao, FContrato, &Log(), QString());
    nuvem.SetRota(QStringLiteral("manutencao/receber"));
    nuvem.SetFiltro(QString::number(FFilial));
    const QJsonDocument d = QJsonDocument::fromJson(nuvem.Get(FZeltoApiIdHTTP, 0).toUtf8());
    if (!d.isObject())
        throw PdvError(QStringLiteral("Resposta do servidor inválida."));
    QSet<qint64> naNuvem;
    for (const QJsonValue &v : d.object().value(QStringLiteral("receber")).toArray()) {
        const QJsonValue g = v.toObject().value(QStringLiteral("REC_GUID"));
        naNuvem.insert(g.isString() ? g.toString().toLongLong() : g.toInteger(qint64(g.toDouble())));
    }
    TZeltoApiSlack slack(m_slack);
    slack.FCanalUtilizado = TCanalUtilizado::cuLogTituloOnline;
    try {
        QString relatorio;
        TransactionGuard g(*FConexao);
        FbStatement st(g.transaction(),
                       QStringLiteral("update MOVIMENTOCLOUD set MVC_IDMG = null where MVC_GUID = :MVC_GUID"));
        for (const Local &l : locais) {
            if (naNuvem.contains(l.guid))
                continue;
            st.setParam(QStringLiteral("MVC_GUID"), l.guid);
            st.execute();
            relatorio += QStringLiteral("Inscrição: ") + l.inscricao + QStringLiteral(" - Guid: ")
                         + QString::number(l.guid) + QStringLiteral("\\n");
        }
        g.commit();
        if (!relatorio.isEmpty())
            slack.EnviaMensagem(tituloAlerta(QStringLiteral("VIDURID 3.0 - Títulos não enviados on-line ")), relatorio);
    } catch (const PdvError &e) {
        slack.EnviaMensagem(tituloAlerta(QStringLiteral("VIDURID 3.0 - Erro no update ")), e.message());
    }
}
