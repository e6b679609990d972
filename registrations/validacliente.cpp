/*
 * Decides whether a customer may buy, from the blocking flag, credit limit, overdue credit,
 * occurrences and returned cheques. Settings are read at construction and choose the path:
 * CarregaLimiteCredito picks one of three computations, which leave limit, used and overdue
 * amounts in member fields that the blocking checks then read. ListaNegra answers yes or no, while
 * ListaNegraMsg also builds and shows the reason. Most customer queries cover a group of linked
 * documents, cached for the last customer asked. Head office answers are kept as well, and a
 * failed call falls back to local data or to no objection.
 */
#include <registrations/validacliente.h>

#include <core/textutils.h>
#include <framework/parametro.h>
#include <registrations/libcolaboradorempresaocorrencia.h>
#include <registrations/listanegracliente.h>

#include <core/check.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QVariantList>

namespace {

using VcLinha = QVariantList;

// Copies the whole result into memory, so it suits short results. Parameters bind by position from
// zero, which means the list must follow the order of the question marks in the SQL text.
QList<VcLinha> vcLinhas(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    FbStatement st(db.readTransaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QList<VcLinha> linhas;
    const int n = st.columnCount();
    while (st.next()) {
        VcLinha l;
        for (int c = 0; c < n; ++c)
            l << st.value(c);
        linhas << l;
    }
    return linhas;
}

// No row counts as zero, so callers can add results without testing them.
Currency vcSoma(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    const QList<VcLinha> l = vcLinhas(db, sql, params);
    return l.isEmpty() || l.first().isEmpty() ? Currency() : Currency::fromVariant(l.first().first());
}

// Trimming matters for the one-letter comparisons in this code, because fixed-width text columns
// come back padded with spaces.
QString vcTexto(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A row booked after the head office's last load: its date after PRS_DUC, or on it in a later
// cash period than PRS_PUC.
QString vcAposCarga(const char *data, const char *periodo)
{
    // The text holds three placeholders, to be bound as date, period, date. With the last load on
    // the 10th in period 2, a row of the 10th in period 3 counts, one of the 10th in period 2 does
    // not, and one of the 11th counts in any period.
    return QStringLiteral("((%1 = ? and %2 > ?) or %1 > ?)").arg(QLatin1String(data), QLatin1String(periodo));
}

QString vcMoeda(const Currency &v) { return FormatFloat(QStringLiteral(",0.00"), v); }

// Stands in when no load date is set: any row with a later date then counts as booked since the
// load.
const QString kZeroData = QStringLiteral("1899-12-30");

} // namespace

// The connection is held by reference and must outlive this object. The settings are read here, so
// a change made in the table afterwards is not seen by the checks.
TValidaCliente::TValidaCliente(FbDatabase &conexao, const TSistema *sistema, ConectaMatrizFn conectaMatriz,
                               TFrmDM *modulo)
    : m_conexao(conexao), m_sistema(sistema), m_modulo(modulo), m_conectaMatriz(std::move(conectaMatriz))
{
    carregaConfiguracao();
}

// The settings row hangs on PRS_LVD: without that row every setting reads empty, so only the
// head office's block and the blocking occurrences apply.
void TValidaCliente::carregaConfiguracao()
{
    const QList<VcLinha> linhas = vcLinhas(
        m_conexao,
        QStringLiteral("select PRP_COD, PRP_TIP, PRP_CHA, PRP_STR, PRP_INT, PRP_NUM, PRP_DTA from PROPRIEDADE "
                       "where PRP_COD in ('PRS_LVD', 'PRS_ELNE', 'PRS_COD', 'PRS_OFF', 'PRS_CLC', 'PRS_CLUR', "
                       "'PRS_CLUC', 'PRS_CLUV', 'PRS_CLUVC', 'PRS_DUC', 'PRS_PUC', 'PRS_VLCP', 'PRS_ECEO', "
                       "'PRS_ACHD', 'PRS_APIW', 'PRS_GSCL')"),
        {});
    QHash<QString, VcLinha> porChave;
    // Indexed by key so that each setting can be looked up whatever order the rows come in.
    for (const VcLinha &l : linhas)
        porChave.insert(vcTexto(l.at(0)), l);
    if (!porChave.contains(QStringLiteral("PRS_LVD")))
        return;
    // A row of type "C" is read from PRP_CHA alone; other types prefer PRP_STR and use PRP_CHA
    // when it is blank. A key without a row reads as empty text, which matches neither "S" nor "N"
    // in the tests below.
    const auto texto = [&porChave](const char *chave) {
        const VcLinha l = porChave.value(QLatin1String(chave));
        if (l.isEmpty())
            return QString();
        const QString cha = vcTexto(l.at(2));
        const QString str = vcTexto(l.at(3));
        if (vcTexto(l.at(1)) == QLatin1String("C"))
            return cha;
        return str.isEmpty() ? cha : str;
    };
    m_cfg.LVD = texto("PRS_LVD");
    m_cfg.ELNE = texto("PRS_ELNE");
    m_cfg.OFF = texto("PRS_OFF");
    m_cfg.CLC = texto("PRS_CLC");
    m_cfg.CLUR = texto("PRS_CLUR");
    m_cfg.CLUC = texto("PRS_CLUC");
    // The settings screen keeps the consignment switch as PRS_CLUVC.
    m_cfg.CLUV = porChave.contains(QStringLiteral("PRS_CLUV")) ? texto("PRS_CLUV") : texto("PRS_CLUVC");
    m_cfg.ECEO = texto("PRS_ECEO");
    m_cfg.ACHD = texto("PRS_ACHD");
    m_cfg.APIW = texto("PRS_APIW");
    m_cfg.GSCL = texto("PRS_GSCL");
    const VcLinha cod = porChave.value(QStringLiteral("PRS_COD"));
    // Kept as text because it is sent as such in the head office requests; a null stays empty and
    // does not turn into "0".
    m_cfg.COD = cod.isEmpty() || cod.at(4).isNull() ? QString() : QString::number(cod.at(4).toInt());
    const VcLinha puc = porChave.value(QStringLiteral("PRS_PUC"));
    m_cfg.PUC = puc.isEmpty() ? 0 : puc.at(4).toInt();
    const VcLinha duc = porChave.value(QStringLiteral("PRS_DUC"));
    // Without a row the date is invalid, which the limit methods detect and replace with the zero
    // date.
    m_cfg.DUC = duc.isEmpty() ? QDate() : duc.at(6).toDate();
    const VcLinha vlcp = porChave.value(QStringLiteral("PRS_VLCP"));
    m_cfg.VLCP = vlcp.isEmpty() ? Currency() : Currency::fromVariant(vlcp.at(5));
}

// --- the category group ---

const QList<TValidaCliente::Documento> &TValidaCliente::grupo(const QString &tipo, const QString &inscricao)
{
    const Documento eu{tipo.trimmed(), inscricao.trimmed()};
    // One check asks for the same group many times, once per table it sums, so the last answer is
    // reused until another document is asked for.
    if (m_grupoLido && m_grupoDe == eu)
        return m_grupo;
    m_grupoDe = eu;
    m_grupoLido = true;
    // The customer goes in first, so the list is never empty even when the table has no link for
    // it.
    m_grupo = {eu};
    const QList<VcLinha> linhas = vcLinhas(
        m_conexao,
        QStringLiteral("select distinct G.CCA_TIG, G.CCA_ING, H.TIP, H.INF "
                       "from (select CCA_TIP as TIP, CCA_INF as INF from CLIENTECATEGORIAFINANCEIRA "
                       "       where (CCA_TIP = ? and CCA_INF = ?) or (CCA_TIG = ? and CCA_ING = ?)) H "
                       "left outer join CLIENTECATEGORIAFINANCEIRA G on G.CCA_TIP = H.TIP and G.CCA_INF = H.INF"),
        {eu.tipo, eu.inscricao, eu.tipo, eu.inscricao});
    // The left join gives nulls when there is no link, and the same document can arrive in several
    // rows. Blank ones are dropped and repeated ones kept once, as a duplicate would only lengthen
    // the SQL condition.
    const auto poe = [this](const QVariant &t, const QVariant &i) {
        const Documento d{vcTexto(t), vcTexto(i)};
        if (!d.inscricao.isEmpty() && !m_grupo.contains(d))
            m_grupo << d;
    };
    for (const VcLinha &l : linhas) {
        poe(l.at(2), l.at(3));
        poe(l.at(0), l.at(1));
    }
    return m_grupo;
}

// "((T = ? and I = ?) or ...)" over the given columns for the customer's group, its values
// appended to params.
QString TValidaCliente::clausulaGrupo(const QString &tipo, const QString &inscricao, const char *campoTipo,
                                      const char *campoInf, QVariantList &params)
{
    QStringList termos;
    for (const Documento &d : grupo(tipo, inscricao)) {
        termos << QStringLiteral("(%1 = ? and %2 = ?)").arg(QLatin1String(campoTipo), QLatin1String(campoInf));
        params << d.tipo << d.inscricao;
    }
    return QLatin1Char('(') + termos.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// One blocked member blocks the whole group. A blank document is never blocked.
bool TValidaCliente::ClienteBloqueado(const QString &Tipo, const QString &Inscricao)
{
    if (Inscricao.trimmed().isEmpty())
        return false;
    QVariantList p;
    const QString onde = clausulaGrupo(Tipo, Inscricao, "CLI_TIP", "CLI_INF", p);
    // Of a group, a blocked customer's row comes first.
    const QList<VcLinha> l = vcLinhas(m_conexao,
                                      QStringLiteral("select first 1 CLI_BLM from CLIENTE where ") + onde
                                          + QStringLiteral(" order by case when CLI_BLM = 'B' then 0 else 1 end"),
                                      p);
    return !l.isEmpty() && vcTexto(l.first().first()) == QLatin1String("B");
}

// Takes the latest CLI_DEA in the group; one member with a closing date is enough.
bool TValidaCliente::ClienteEncerramentoAtividades(const QString &Tipo, const QString &Inscricao)
{
    if (Inscricao.trimmed().isEmpty())
        return false;
    QVariantList p;
    const QString onde = clausulaGrupo(Tipo, Inscricao, "CLI_TIP", "CLI_INF", p);
    const QList<VcLinha> l = vcLinhas(m_conexao,
                                      QStringLiteral("select first 1 CLI_DEA from CLIENTE where ") + onde
                                          + QStringLiteral(" order by CLI_DEA desc nulls last"),
                                      p);
    if (l.isEmpty() || l.first().first().isNull())
        return false;
    // The zero date is how an empty date can be stored, so only a later one counts as a closing.
    return l.first().first().toDate() > QDate(1899, 12, 30);
}

// Counts only occurrences marked 'B'. doGrupo widens the search from the customer's own document
// to all those linked to it.
int TValidaCliente::ocorrenciasBloqueio(const QString &tipo, const QString &inscricao, bool doGrupo)
{
    QVariantList p;
    QString onde;
    if (doGrupo) {
        onde = clausulaGrupo(tipo, inscricao, "COC_TIP", "COC_INF", p);
    } else {
        onde = QStringLiteral("COC_TIP = ? and COC_INF = ?");
        p << tipo << inscricao;
    }
    const QList<VcLinha> l = vcLinhas(
        m_conexao, QStringLiteral("select count(*) from CLIENTEOCORRENCIA where COC_AVS = 'B' and ") + onde, p);
    return l.isEmpty() ? 0 : l.first().first().toInt();
}

// --- the limit computation ---

void TValidaCliente::CarregaLimiteCredito(const QString &Tipo, const QString &Inscricao, bool PorFilial)
{
    // Cleared before any return, so figures of the previous customer cannot decide about this one.
    m_limite = m_utilizado = m_vencido = m_receberAberto = Currency();
    m_receberAbertoDe.clear();
    if (Inscricao.trimmed().isEmpty())
        return;
    if (m_cfg.OFF == QLatin1String("N") && m_cfg.CLC == QLatin1String("L"))
        limiteCliente(Tipo.trimmed(), Inscricao.trimmed());
    else if (m_cfg.OFF == QLatin1String("N") && (m_cfg.CLC == QLatin1String("M") || m_cfg.CLC == QLatin1String("O")))
        limiteCategoria(Tipo.trimmed(), Inscricao.trimmed(), PorFilial);
    else if (m_cfg.OFF == QLatin1String("S"))
        limiteLoja(Tipo.trimmed(), Inscricao.trimmed());
}

// The customer's own limit as loaded from the head office, with what was booked here since.
void TValidaCliente::limiteCliente(const QString &tipo, const QString &inscricao)
{
    // Builds the three values vcAposCarga expects. They go after the customer's own values in each
    // statement below.
    const QVariant duc = m_cfg.DUC.isValid() ? QVariant(m_cfg.DUC) : QVariant(QDate::fromString(kZeroData, Qt::ISODate));
    const QVariantList carga{duc, m_cfg.PUC, duc};
    const QList<VcLinha> cli = vcLinhas(
        m_conexao, QStringLiteral("select CLI_LTC, CLI_LTU from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
        {tipo, inscricao});
    const Currency limite = cli.isEmpty() ? Currency() : Currency::fromVariant(cli.first().at(0));
    // CLI_LTU is the amount already used at the time of the load; the sums below add only later
    // movements, so nothing is counted twice.
    const Currency emAberto = cli.isEmpty() ? Currency() : Currency::fromVariant(cli.first().at(1));
    Currency receber, cheque, consignado;
    // Each kind of debt counts only when its setting is "S"; otherwise its amount stays zero and
    // the query is not run.
    if (m_cfg.CLUR == QLatin1String("S"))
        receber = vcSoma(m_conexao,
                         QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                        "where REC_TPC = ? and REC_INF = ? and REC_SLD <> 0 and ")
                             + vcAposCarga("REC_DTA", "REC_PER"),
                         QVariantList{tipo, inscricao} + carga);
    if (m_cfg.CLUC == QLatin1String("S"))
        cheque = vcSoma(m_conexao,
                        QStringLiteral("select coalesce(sum(CHQ_VLR), 0) from CHEQUE where CHQ_TPC = ? and CHQ_INF = ? and ")
                            + vcAposCarga("CHQ_DTA", "CHQ_PER"),
                        QVariantList{tipo, inscricao} + carga);
    // The consigned amount is a difference: the value of goods still held by the customer less
    // that of the items the second query selects. Both statements take the same values in the same
    // order, which is why one list serves the two.
    if (m_cfg.CLUV == QLatin1String("S")) {
        QVariantList p;
        const QString ete = QStringLiteral("(ETE_TPC = ? and ETE_INC = ?)");
        p << tipo << inscricao;
        const QString mov = QStringLiteral("(MOV_TPC = ? and MOV_INC = ?)");
        consignado = vcSoma(m_conexao,
                            QStringLiteral("select coalesce(sum(ETE_QTD * ETE_PRU), 0) from ESTOQUETERCEIROS "
                                           "join MOVIMENTOITENS on MOI_COD = ETE_MOI join MOVIMENTO on MOV_COD = MOI_MOV "
                                           "where ")
                                + ete + QStringLiteral(" and ETE_QTD > 0 and ") + vcAposCarga("MOV_DTF", "MOV_PEF"),
                            p + carga)
                   - vcSoma(m_conexao,
                            QStringLiteral("select coalesce(sum(MOI_QTD * MOI_PRU), 0) from MOVIMENTO "
                                           "join MOVIMENTOITENS on MOI_MOV = MOV_COD where ")
                                + mov
                                + QStringLiteral(" and MOV_MOT in (1, 11) and MOI_SIT in ('V', 'D') "
                                                 "and exists (select 1 from ESTOQUETERCEIROS "
                                                 "where ETE_MOI = MOI_COD and ETE_QTD > 0) and ")
                                + vcAposCarga("MOV_DTF", "MOV_PEF"),
                            p + carga);
    }
    // A limit of zero or less means none was set for the customer, so the general PRS_VLCP
    // applies: 0 with a PRS_VLCP of 500 gives 500. If that is zero too, limiteExcedido never
    // refuses.
    m_limite = limite > Currency() ? limite : m_cfg.VLCP;
    m_utilizado = emAberto + receber + cheque + consignado;
}

// Applies the limit of the customer's financial category to the debts of the whole group. Local
// figures are collected first in every case, because the head office answer is added to them in
// mode "O" and they stand alone in mode "M" or when that answer fails.
void TValidaCliente::limiteCategoria(const QString &tipo, const QString &inscricao, bool porFilial)
{
    const QVariant duc = m_cfg.DUC.isValid() ? QVariant(m_cfg.DUC) : QVariant(QDate::fromString(kZeroData, Qt::ISODate));
    const QVariantList carga{duc, m_cfg.PUC, duc};
    const auto grupoDe = [&](const char *t, const char *i, QVariantList &p) { return clausulaGrupo(tipo, inscricao, t, i, p); };

    // The category of the group, the customer's own row first.
    QVariantList p;
    QString onde = grupoDe("CLI_TIP", "CLI_INF", p);
    const QList<VcLinha> cat = vcLinhas(
        m_conexao,
        QStringLiteral("select first 1 CLI_CTF, CTF_CKL, CTF_CKD, CTF_LIM, CTF_LCR, CTF_LCC, CTF_LCVC, CTF_DIA, "
                       "CTF_TOL, CTF_NRO from CLIENTE left outer join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF where ")
            + onde + QStringLiteral(" order by case when CLI_TIP = ? and CLI_INF = ? then 0 else 1 end"),
        p + QVariantList{tipo, inscricao});
    // The defaults describe a customer without a category: code 0 and blank switches, so no limit
    // and no overdue block apply.
    struct {
        int cod = 0;
        QString ckl, ckd, lcr, lcc, lcvc;
        Currency lim, tol;
        int dia = 0, nro = 0;
    } c;
    if (!cat.isEmpty()) {
        const VcLinha &l = cat.first();
        c.cod = l.at(0).toInt();
        c.ckl = vcTexto(l.at(1));
        c.ckd = vcTexto(l.at(2));
        c.lim = Currency::fromVariant(l.at(3));
        c.lcr = vcTexto(l.at(4));
        c.lcc = vcTexto(l.at(5));
        c.lcvc = vcTexto(l.at(6));
        c.dia = l.at(7).toInt();
        c.tol = Currency::fromVariant(l.at(8));
        c.nro = l.at(9).toInt();
    }

    // The list is emptied before each clause because clausulaGrupo appends; leftovers would shift
    // every value of the next statement.
    p.clear();
    onde = grupoDe("CLI_TIP", "CLI_INF", p);
    const Currency emAberto = vcSoma(m_conexao, QStringLiteral("select coalesce(sum(CLI_LTU), 0) from CLIENTE where ") + onde, p);
    p.clear();
    onde = grupoDe("REC_TPC", "REC_INF", p);
    const Currency receber = vcSoma(m_conexao,
                                    QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER where ") + onde
                                        + QStringLiteral(" and REC_SLD <> 0 and REC_CTL = 2 and ")
                                        + vcAposCarga("REC_DTA", "REC_PER"),
                                    p + carga);
    p.clear();
    onde = grupoDe("CHQ_TPC", "CHQ_INF", p);
    const Currency cheque = vcSoma(m_conexao,
                                   QStringLiteral("select coalesce(sum(CHQ_VLR), 0) from CHEQUE where ") + onde
                                       + QStringLiteral(" and ") + vcAposCarga("CHQ_DTA", "CHQ_PER"),
                                   p + carga);
    p.clear();
    onde = grupoDe("ETE_TPC", "ETE_INC", p);
    // The subtracted query names other columns, so it needs its own clause and its own list.
    QVariantList p2;
    const QString ondeMov = grupoDe("MOV_TPC", "MOV_INC", p2);
    const Currency consignado =
        vcSoma(m_conexao,
               QStringLiteral("select coalesce(sum(ETE_QTD * ETE_PRU), 0) from ESTOQUETERCEIROS "
                              "join MOVIMENTOITENS on MOI_COD = ETE_MOI join MOVIMENTO on MOV_COD = MOI_MOV where ")
                   + onde + QStringLiteral(" and ETE_QTD > 0 and ") + vcAposCarga("MOV_DTF", "MOV_PEF"),
               p + carga)
        - vcSoma(m_conexao,
                 QStringLiteral("select coalesce(sum(MOI_QTD * MOI_PRU), 0) from MOVIMENTO "
                                "join MOVIMENTOITENS on MOI_MOV = MOV_COD where ")
                     + ondeMov
                     + QStringLiteral(" and MOV_MOT in (1, 11) and MOI_SIT in ('V', 'D') "
                                      "and exists (select 1 from ESTOQUETERCEIROS where ETE_MOI = MOI_COD and ETE_QTD > 0) and ")
                     + vcAposCarga("MOV_DTF", "MOV_PEF"),
                 p2 + carga);
    // Payments taken here since the load, except those of receivables booked here since, whose
    // balance already counts them (unless they came from the head office, REC_CTO "W").
    p.clear();
    onde = grupoDe("REC_TPC", "REC_INF", p);
    // Only the part of a payment that lowers the debt counts: PRE_VLP less PRE_MUL and PRE_JUR,
    // plus PRE_DES. A payment of 110 with 4 and 6 in those two and no PRE_DES lowers it by 100.
    // The load values are bound twice, once for the payment's date and once for the receivable's.
    const Currency pagtoLocal = vcSoma(
        m_conexao,
        QStringLiteral("select coalesce(sum(PRE_VLP - coalesce(PRE_MUL, 0) - coalesce(PRE_JUR, 0) + coalesce(PRE_DES, 0)), 0) "
                       "from RECEBERPAGTO join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER "
                       "and REC_MCX = PRE_MCX and REC_COD = PRE_REC where ")
            + onde + QStringLiteral(" and ") + vcAposCarga("PRE_DTB", "PRE_PEB")
            + QStringLiteral(" and not (coalesce(REC_CTO, '') <> 'W' and ") + vcAposCarga("REC_DTA", "REC_PER")
            + QLatin1Char(')'),
        p + carga + carga);
    // Days of the oldest overdue store credit of any customer of the group that has at least
    // CTF_NRO overdue receivables adding up to CTF_TOL.
    p.clear();
    onde = grupoDe("REC_TPC", "REC_INF", p);
    int vencido = 0;
    for (const VcLinha &l :
         vcLinhas(m_conexao,
                  QStringLiteral("select count(*), coalesce(sum(REC_SLD), 0), "
                                 "cast(max(current_date - REC_DTV) as integer) from RECEBER where ")
                      + onde
                      + QStringLiteral(" and REC_SLD > 0 and REC_DTV < current_date and REC_CTL = 2 "
                                       "group by REC_TPC, REC_INF"),
                  p)) {
        // The thresholds are tested per customer, not on the group's total. With CTF_NRO 2 and
        // CTF_TOL 50, a customer with one overdue item of 80 is skipped, while one with two items
        // adding up to 60 sets the day count.
        if (l.at(0).toInt() >= c.nro && Currency::fromVariant(l.at(1)) >= c.tol)
            vencido = std::max(vencido, l.at(2).toInt());
    }

    // The rule on local data alone, written once because mode "M" and the failure path both need
    // it.
    const auto regraLocal = [&] {
        if (c.cod > 0 && c.ckl == QLatin1String("S")) {
            m_limite = c.lim;
            // Each debt enters only if the category's switch for it is "S"; the amount from the
            // load always enters and local payments always come off. Used 500, receivables 200 and
            // payments 150 give 550 with only CTF_LCR on.
            m_utilizado = emAberto + (c.lcr == QLatin1String("S") ? receber : Currency())
                        + (c.lcc == QLatin1String("S") ? cheque : Currency())
                        + (c.lcvc == QLatin1String("S") ? consignado : Currency()) - pagtoLocal;
        }
        // Does not depend on the limit switch, so a category can block by delay alone. The test is
        // strict: with CTF_DIA 30, a delay of 30 days passes and 31 blocks. Here m_vencido holds
        // days, not money; callers only ask whether it is above zero.
        if (c.ckd == QLatin1String("S") && vencido > c.dia)
            m_vencido = Currency(vencido);
    };
    if (m_cfg.CLC != QLatin1String("O")) {
        regraLocal();
        return;
    }
    try {
        const TCategoriaFinanceiraRootClass &r = respostaMatriz(tipo, inscricao, porFilial);
        const TCategoriaFinanceiraClass &rc = r.FCategoriaFinanceira.first();
        const TClienteClass &rcli = r.FCliente.first();
        // A category code of 0 in the answer means the head office gave none, and then all the
        // settings come from the local category, never a mix of the two.
        const bool daMatriz = rc.FCTF_COD != 0;
        const int cod = daMatriz ? rc.FCTF_COD : c.cod;
        const QString ckl = daMatriz ? rc.FCTF_CKL : c.ckl;
        const Currency lim = daMatriz ? rc.FCTF_LIM : c.lim;
        const QString lcr = daMatriz ? rc.FCTF_LCR : c.lcr;
        const QString lcc = daMatriz ? rc.FCTF_LCC : c.lcc;
        const QString lcvc = daMatriz ? rc.FCTF_LCVC : c.lcvc;
        const QString ckd = daMatriz ? rc.FCTF_CKD : c.ckd;
        const int dia = daMatriz ? rc.FCTF_DIA : c.dia;
        if (cod > 0 && ckl == QLatin1String("S")) {
            // The same sum as the local rule, with the head office balance joined to the local one
            // of each kind under the same switch.
            m_limite = lim;
            m_utilizado = emAberto + (lcr == QLatin1String("S") ? receber + rcli.FReceber : Currency())
                        + (lcc == QLatin1String("S") ? cheque + rcli.FCheque : Currency())
                        + (lcvc == QLatin1String("S") ? consignado + rcli.FConsignado : Currency()) - pagtoLocal;
        }
        // Computed whatever the category's switches say, and kept with its document so that
        // GetCrediarioAbeto can return it without another request.
        m_receberAberto = emAberto + rcli.FReceber + receber - pagtoLocal;
        m_receberAbertoDe = inscricao;
        // The delay comes from the head office here, not from the local query, while the allowed
        // days follow the chosen category.
        if (ckd == QLatin1String("S") && rcli.FDiasVencimento > dia)
            m_vencido = Currency(rcli.FDiasVencimento);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cliente" << inscricao << ": limite de crédito sem a matriz:" << errorText(e);
        // The failure may come after some fields were set, so all are cleared before the local
        // rule fills them again. A lost connection therefore gives a local decision and no error
        // for the user.
        m_limite = m_utilizado = m_vencido = m_receberAberto = Currency();
        m_receberAbertoDe.clear();
        regraLocal();
    }
}

// The station keeps its own registrations and balances.
void TValidaCliente::limiteLoja(const QString &tipo, const QString &inscricao)
{
    const QList<VcLinha> cli = vcLinhas(
        m_conexao, QStringLiteral("select CLI_LTC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"), {tipo, inscricao});
    const Currency limite = cli.isEmpty() ? Currency() : Currency::fromVariant(cli.first().at(0));
    // Type 4 counts whatever its due date, type 1 from the due date itself onwards, so an item due
    // today is already overdue.
    const Currency vencido = vcSoma(m_conexao,
                                    QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                                   "where REC_TPC = ? and REC_INF = ? "
                                                   "and (REC_TIP = 4 or (REC_TIP = 1 and REC_DTV <= current_date))"),
                                    {tipo, inscricao});
    const Currency receber = vcSoma(m_conexao,
                                    QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                                   "where REC_TPC = ? and REC_INF = ? and REC_SLD > 0"),
                                    {tipo, inscricao});
    // Only cheques dated after today still use up credit.
    const Currency cheque = vcSoma(m_conexao,
                                   QStringLiteral("select coalesce(sum(CHQ_VLR), 0) from CHEQUE "
                                                  "where CHQ_TPC = ? and CHQ_INF = ? and CHQ_DTV > current_date"),
                                   {tipo, inscricao});
    m_limite = limite > Currency() ? limite : m_cfg.VLCP;
    // The overdue amount is not added, because receivables with a balance are summed whatever
    // their due date.
    m_utilizado = receber + cheque;
    // In this mode the field holds a balance, unlike the day count of the category rule.
    m_vencido = vencido;
}

const TCategoriaFinanceiraRootClass &TValidaCliente::respostaMatriz(const QString &tipo, const QString &inscricao,
                                                                     bool porFilial)
{
    // An answer already held is reused when it recognises the document, which spares a request
    // when a check and its message follow one another.
    if (m_categoriaFinOnline && m_categoriaFinOnline->DoCliente(inscricao))
        return *m_categoriaFinOnline;
    // porFilial selects which of the two requests is sent; the parameters are the same.
    TIntegradorClient cliente(TDSRestConnection::daInstalacao());
    const QString json = porFilial ? cliente.GetSaldoCategoriaFinanceiraFilial(tipo, inscricao, m_cfg.COD)
                                   : cliente.GetSaldoCategoriaFinanceira(tipo, inscricao, m_cfg.COD);
    // A blank answer becomes an exception before anything is parsed, so the held answer is not
    // replaced and the caller's failure path decides.
    if (json.trimmed().isEmpty())
        throw PdvError(QStringLiteral("a matriz não conhece o cliente"));
    m_categoriaFinOnline = TCategoriaFinanceiraRootClass::FromJsonString(json);
    return *m_categoriaFinOnline;
}

// Open store credit according to the head office, zero when the document is blank or the call
// fails. It can come from an answer already held, in which case nothing is sent.
Currency TValidaCliente::GetCrediarioAbeto(const QString &Tipo, const QString &Inscricao, const QString &Filial)
{
    const QString inscricao = Inscricao.trimmed();
    if (inscricao.isEmpty())
        return {};
    // The combined figure is used only if limiteCategoria computed it for this same document;
    // otherwise the balance in the held answer is returned.
    if (m_categoriaFinOnline && m_categoriaFinOnline->DoCliente(inscricao))
        return m_receberAbertoDe == inscricao ? m_receberAberto : m_categoriaFinOnline->FCliente.first().FReceber;
    try {
        const QString json = TIntegradorClient(TDSRestConnection::daInstalacao())
                                 .GetSaldoCrediarioCliente(Tipo.trimmed(), inscricao, Filial);
        if (json.trimmed().isEmpty())
            return {};
        m_categoriaFinOnline = TCategoriaFinanceiraRootClass::FromJsonString(json);
        return m_categoriaFinOnline->FCliente.first().FReceber;
    } catch (const std::exception &e) {
        // Half an answer is no balance: nothing counts from the head office.
        qWarning().noquote() << "Cliente" << inscricao << ": crediário em aberto na matriz não lido:" << errorText(e);
        return {};
    }
}

// Gives at most one warning, open credit before alert occurrences, or no value when there is
// nothing to say. It looks at the customer's own document, not the group, and shows nothing
// itself.
std::optional<QString> TValidaCliente::AvisoCrediario(const QString &Tipo, const QString &Inscricao, bool comMatriz,
                                                      const QString &Filial)
{
    FbTransaction &tr = m_conexao.readTransaction();
    FbStatement aberto(tr, QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER "
                                          "where REC_TPC = ? and REC_INF = ? and REC_CTL = 2 and REC_TIP = 1"));
    aberto.setParam(0, Tipo.trimmed());
    aberto.setParam(1, Inscricao.trimmed());
    aberto.execute();
    Currency emAberto = aberto.next() ? Currency::fromVariant(aberto.value(0)) : Currency();
    // A head office that cannot be reached or read whole adds nothing.
    if (comMatriz)
        emAberto += GetCrediarioAbeto(Tipo, Inscricao, Filial);
    if (emAberto > Currency())
        return QStringLiteral("Cliente com crediário em aberto, favor verificar histórico do cliente!");
    // Reached only when no balance is open; these are the occurrences marked 'A', while 'B' ones
    // block elsewhere.
    FbStatement alertas(tr, QStringLiteral("select count(*) from CLIENTEOCORRENCIA "
                                           "where COC_TIP = ? and COC_INF = ? and COC_AVS = 'A'"));
    alertas.setParam(0, Tipo.trimmed());
    alertas.setParam(1, Inscricao.trimmed());
    alertas.execute();
    if (alertas.next() && alertas.value(0).toInt() > 0)
        return QStringLiteral("Cliente com Crediário vencido, favor verificar histórico do cliente!");
    return std::nullopt;
}

// --- the block list ---

bool TValidaCliente::limiteExcedido(const Currency &valor) const
{
    // A zero limit means no limit, and a zero sale is never refused. Reaching the limit exactly is
    // allowed: with limit 1000 and 800 used, a sale of 200 passes and 200.01 does not.
    return valor > Currency() && m_limite > Currency() && valor + m_utilizado > m_limite;
}

// Relies on the figures of the last CarregaLimiteCredito. With limit 1000, used 800 and sale 300
// it shows 200 available and, after the caller's label, 100: the excess, made positive by abs.
QString TValidaCliente::textoLimite(const QString &titulo, const Currency &valor, const QString &rotulo) const
{
    return QStringList{titulo + QStringLiteral(" bloqueado!"),
                       QStringLiteral("Valor da venda ultrapassa o limite de crédito!"),
                       QStringLiteral("Limite: ") + vcMoeda(m_limite),
                       QStringLiteral("Disponível: ") + vcMoeda(m_limite - m_utilizado),
                       QStringLiteral("Utilizado: ") + vcMoeda(m_utilizado),
                       QStringLiteral("Venda: ") + vcMoeda(valor),
                       rotulo + vcMoeda((m_limite - m_utilizado - valor).abs())}
        .join(QLatin1Char('\r'));
}

// Only informs; the result of the check does not change. A customer without a CEPBLOQUEIO row
// reads as 'I' and gets no postal code warning.
void TValidaCliente::avisosMunicipio(const QString &tipo, const QString &inscricao)
{
    const QList<VcLinha> l = vcLinhas(
        m_conexao,
        QStringLiteral("select MUN_BNC, coalesce((select first 1 CEP_SIT from CEPBLOQUEIO "
                       "where CEP_MUN = CLI_MUN and CEP_COD = CLI_CEP), 'I') "
                       "from CLIENTE left outer join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = ? and CLI_INF = ?"),
        {tipo, inscricao});
    if (l.isEmpty())
        return;
    if (vcTexto(l.first().at(0)) == QLatin1String("S"))
        Messages::information(QStringLiteral("Cliente cadastrado com município bloqueado para novos cadastros!"));
    if (vcTexto(l.first().at(1)) == QLatin1String("A"))
        Messages::information(QStringLiteral("Cliente cadastrado com CEP bloqueado para novos cadastros!"));
}

// Returns true when the sale must be held. The tests run from the cheapest to the most costly and
// stop at the first that blocks, so the limit, which may need the head office, is not computed for
// a customer already flagged.
bool TValidaCliente::ListaNegra(const QString &Tipo, const QString &Inscricao, const QString &Liberado,
                                const Currency &ValorCompra, bool ValidaMunicipio, bool HistoricoCliente)
{
    const QString tipo = Tipo.trimmed();
    const QString inscricao = Inscricao.trimmed();
    if (inscricao.isEmpty())
        return false;
    // Liberado is the document already released; it skips everything, the municipality warnings
    // included.
    if (inscricao == Liberado.trimmed())
        return false;
    // Being in the PRS_ELNE list lifts the head office flag only; limit and occurrences are still
    // tested.
    bool barrado = !ListaNegraContem(m_cfg.ELNE, tipo, inscricao) && ClienteBloqueado(tipo, inscricao);
    if (!barrado && (m_cfg.OFF == QLatin1String("S") || (m_cfg.OFF == QLatin1String("N") && m_cfg.LVD == QLatin1String("S")))) {
        // HistoricoCliente ends up choosing the per-branch request in respostaMatriz.
        CarregaLimiteCredito(tipo, inscricao, HistoricoCliente);
        barrado = m_vencido > Currency() || limiteExcedido(ValorCompra);
    }
    // Runs under any settings, since occurrences do not depend on the credit options.
    if (!barrado)
        barrado = ocorrenciasBloqueio(tipo, inscricao, true) > 0;
    if (ValidaMunicipio)
        avisosMunicipio(tipo, inscricao);
    return barrado;
}

// Goes through the reasons in order and keeps the first found, as each step needs r to be still
// empty. The reason is both shown on screen and returned, so a caller should not show it again; an
// empty result means no objection.
QString TValidaCliente::ListaNegraMsg(const QString &Tipo, const QString &Inscricao, const QString &Liberado,
                                      const Currency &ValorCompra, const QString &MsgTitulo)
{
    const QString tipo = Tipo.trimmed();
    const QString inscricao = Inscricao.trimmed();
    if (inscricao.isEmpty() || inscricao == Liberado.trimmed())
        return {};
    QString r;
    if (ClienteBloqueado(tipo, inscricao) && !ListaNegraContem(m_cfg.ELNE, tipo, inscricao))
        r = MsgTitulo + QStringLiteral(" bloqueado pela matriz, favor verificar!");
    const QString vencido = MsgTitulo + QStringLiteral(" possui crediário vencido, favor verificar!");
    if (r.isEmpty() && m_cfg.OFF == QLatin1String("N") && m_cfg.LVD == QLatin1String("S")) {
        CarregaLimiteCredito(tipo, inscricao, false);
        if (limiteExcedido(ValorCompra))
            r = textoLimite(MsgTitulo, ValorCompra, QStringLiteral("Saldo bloqueado: "));
        // Tested after the limit and overwrites its text: in this mode an overdue customer is told
        // about the delay even when the sale is also over the limit.
        if (m_vencido > Currency())
            r = vencido;
    }
    if (r.isEmpty() && m_cfg.OFF == QLatin1String("S")) {
        CarregaLimiteCredito(tipo, inscricao, false);
        if (m_vencido > Currency())
            r = vencido;
        // Here the order is the reverse of the branch above, so the limit text wins when both
        // apply.
        if (limiteExcedido(ValorCompra))
            r = textoLimite(MsgTitulo, ValorCompra, QStringLiteral("Saldo Bloqueado: "));
    }
    if (r.isEmpty() && ocorrenciasBloqueio(tipo, inscricao, false) > 0)
        r = MsgTitulo + QStringLiteral(" bloqueado, favor verificar as ocorrências do cliente!");
    // The last reason considered, given only to a customer with no other objection.
    if (r.trimmed().isEmpty() && ClienteEncerramentoAtividades(tipo, inscricao))
        r = MsgTitulo + QStringLiteral(" encerrou as atividades, favor verificar!");
    if (!r.isEmpty())
        mostraMotivo(tipo, inscricao, r);
    return r;
}

// With PRS_ECEO "S" the reason goes above the customer's occurrences at the head office; when the
// head office gives none (or cannot be asked) it goes in a plain box.
void TValidaCliente::mostraMotivo(const QString &tipo, const QString &inscricao, const QString &motivo)
{
    if (m_cfg.ECEO != QLatin1String("S")) {
        Messages::information(motivo);
        return;
    }
    // Declared before the screen that receives its address, so it is destroyed after it.
    TParametro p;
    p.Modal = false;
    p.Parametro = tipo;
    p.Parametro2 = inscricao;
    // The system object may be null since construction, and it is dereferenced just below; only
    // this path needs it.
    if (!m_sistema)
        PDV_SERVICO_AUSENTE("sistema");
    TFrmLibColaboradorEmpresaOcorrencia tela(nullptr, m_modulo, m_conexao, *m_sistema,
                                             m_cfg.GSCL.trimmed() == QLatin1String("S"),
                                             &p);
    if (!tela.TemOcorrencias()) {
        Messages::information(motivo);
        return;
    }
    // The name is read only once the screen is certain to open; without a customer row the title
    // ends after the document.
    const QList<VcLinha> nome = vcLinhas(m_conexao, QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                                         {tipo, inscricao});
    tela.SetMensagem(motivo);
    tela.setWindowTitle(MascaraCPFCNPJ(inscricao, tipo) + QStringLiteral(" - ")
                        + (nome.isEmpty() ? QString() : vcTexto(nome.first().first())));
    Messages::execModal(&tela);
}

// --- returned cheques ---

bool TValidaCliente::consulta() const
{
    return m_cfg.ACHD != QLatin1String("N") && m_cfg.APIW != QLatin1String("S");
}

QString TValidaCliente::TextoContagem(int total, int devolvidos)
{
    return QStringLiteral("Total emitido(s): ") + QString::number(total) + QLatin1Char('\r')
         + QStringLiteral("Total devolvido(s): ") + QString::number(devolvidos);
}

// Counts at the head office the cheques issued by a document and those returned. False means it
// could not ask, and the totals are then zero, so a caller that looks only at the numbers sees no
// returned cheque.
bool TValidaCliente::conta(const QString &tipo, const QString &inscricao, int &total, int &devolvidos)
{
    total = devolvidos = 0;
    if (inscricao.trimmed().isEmpty() || !m_conectaMatriz)
        return false;
    // Owned by this call: a connection is opened for each count and closed on return, after the
    // statement that uses it.
    const std::unique_ptr<FbDatabase> matriz = m_conectaMatriz();
    if (!matriz || !matriz->isAttached())
        return false;
    try {
        // A cheque counts as returned with CHQ_STS 3 and no CHQ_DAC. The coalesce is needed
        // because a sum over no rows is null, while the count is already 0.
        FbStatement st(matriz->readTransaction(),
                       QStringLiteral("select count(*), "
                                      "coalesce(sum(case when CHQ_STS = 3 and CHQ_DAC is null then 1 else 0 end), 0) "
                                      "from CHEQUE join COLABORADOR on COL_COD = CHQ_COL "
                                      "where COL_TIP = ? and COL_INF = ?"));
        st.setParam(0, tipo.trimmed());
        st.setParam(1, inscricao.trimmed());
        st.execute();
        if (st.next()) {
            total = st.value(0).toInt();
            devolvidos = st.value(1).toInt();
        }
    } catch (const std::exception &e) {
        // A head office that does not answer is no objection; the log keeps why.
        qWarning().noquote() << "Matriz: cheques devolvidos de" << inscricao.trimmed() << "não consultados:"
                             << errorText(e);
        // Undoes a total that may have been read before the failure, so the caller does not get
        // half a result.
        total = devolvidos = 0;
        return false;
    }
    return true;
}

// True means no objection, which includes a query turned off or a head office that did not answer.
bool TValidaCliente::ChequesDevolvidos(const QString &Tipo, const QString &Inscricao, int &total, int &devolvidos)
{
    total = devolvidos = 0;
    if (!consulta())
        return true;
    conta(Tipo, Inscricao, total, devolvidos);
    // The members change only when a count was attempted; with the query turned off they keep the
    // previous figures.
    m_total = total;
    m_devolvidos = devolvidos;
    return devolvidos == 0;
}

bool TValidaCliente::ValidaChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao, bool Mensagem)
{
    if (m_cfg.ACHD == QLatin1String("N"))
        return true;
    // The document last asked about passes at once, so a user who goes on with the same customer
    // is warned a single time and no new query is made. Asking about another document in between
    // makes the check run again.
    if (Inscricao == m_inscricaoCheque)
        return true;
    m_inscricaoCheque = Inscricao;
    int total = 0, devolvidos = 0;
    if (ChequesDevolvidos(Tipo, Inscricao, total, devolvidos))
        return true;
    if (Mensagem)
        Messages::information(QStringLiteral("Cliente com cheque(s) devolvido(s)!") + QLatin1Char('\r')
                              + TextoContagem(total, devolvidos));
    return false;
}

// For the issuer of a cheque: returns the counts as text, and empty when there is nothing
// returned. It shows nothing and leaves the stored totals and the last document as they were, so
// it can be mixed with the customer check.
QString TValidaCliente::ValidaChequeDevolvidoEmitente(const QString &Tipo, const QString &Inscricao)
{
    if (!consulta())
        return {};
    int total = 0, devolvidos = 0;
    conta(Tipo, Inscricao, total, devolvidos);
    return devolvidos > 0 ? TextoContagem(total, devolvidos) : QString();
}
