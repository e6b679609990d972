#include "dm_integridadepaf.h"

#include "dm_relatoriospaf.h"
#include "movregistrospafecf_rules.h"

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/transactionguard.h>

#include <QtCore/QList>
#include <QtCore/QVariant>

#include <functional>

namespace {

QVariant valorRestauro(const QVariant &v) { return QVariant::fromValue(Currency::fromVariant(v)); }

// One register table of the restore: the columns read, the digest over them, and the row's key
// (the last `chaves` columns read, in the update's order).
struct TabelaRestauro {
    QString select;
    QString update;
    int chaves;
    std::function<QString(const QVariantList &)> digesto;
};

QList<TabelaRestauro> tabelas()
{
    using L = QVariantList;
    const auto s = [](const QVariant &v) { return v.toString(); };
    const auto i = [](const QVariant &v) { return v.toInt(); };
    return {
        {QStringLiteral("select R01_NFE, R01_INF, R01_NFE, R01_DTI from RELATORIOR01"),
         QStringLiteral("update RELATORIOR01 set R01_MD5 = ? where R01_NFE = ? and R01_DTI = ?"), 2,
         [=](const L &v) { return PafDigest::md5({s(v[0]).trimmed(), v[1]}); }},
        {QStringLiteral("select R02_NFE, R02_CRO, R02_COO, R02_CRZ, R02_DTM, R02_DTE, R02_HRE, R02_VBD, "
                        "R02_NFE, R02_CRO, R02_CRZ from RELATORIOR02"),
         QStringLiteral("update RELATORIOR02 set R02_MD5 = ? where R02_NFE = ? and R02_CRO = ? and R02_CRZ = ?"), 3,
         [=](const L &v) {
             return PafDigest::md5({v[0], i(v[1]), i(v[2]), i(v[3]), v[4], v[5], v[6], valorRestauro(v[7])});
         }},
        {QStringLiteral("select R03_NFE, R03_CRZ, R03_CTP, R03_VAT, R03_NFE, R03_CRO, R03_CRZ, R03_CTP "
                        "from RELATORIOR03"),
         QStringLiteral("update RELATORIOR03 set R03_MD5 = ? where R03_NFE = ? and R03_CRO = ? and R03_CRZ = ? "
                        "and R03_CTP = ?"), 4,
         [=](const L &v) { return PafDigest::md5({v[0], i(v[1]), v[2], valorRestauro(v[3])}); }},
        {QStringLiteral("select R04_NFE, R04_CRO, R04_COO, R04_CDE, R04_VTL, R04_IDC, R04_NFE, R04_CRO, R04_COO "
                        "from RELATORIOR04"),
         QStringLiteral("update RELATORIOR04 set R04_MD5 = ? where R04_NFE = ? and R04_CRO = ? and R04_COO = ?"), 3,
         [=](const L &v) {
             return PafDigest::R04(s(v[0]), i(v[1]), i(v[2]), i(v[3]), Currency::fromVariant(v[4]), s(v[5]).trimmed());
         }},
        {QStringLiteral("select R05_NFE, R05_CRO, R05_COO, R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP, R05_IDC, "
                        "R05_NFE, R05_CRO, R05_COO, R05_ITE from RELATORIOR05"),
         QStringLiteral("update RELATORIOR05 set R05_MD5 = ? where R05_NFE = ? and R05_CRO = ? and R05_COO = ? "
                        "and R05_ITE = ?"), 4,
         [=](const L &v) {
             return PafDigest::R05(s(v[0]), i(v[1]), i(v[2]), i(v[3]), i(v[4]), Currency::fromVariant(v[5]),
                                   Currency::fromVariant(v[6]), s(v[7]), s(v[8]).trimmed());
         }},
        {QStringLiteral("select R06_NFE, R06_CRO, R06_COO, R06_GNF, R06_CDC, R06_DEN, R06_DHE, R06_NFE, R06_CRO, "
                        "R06_COO from RELATORIOR06"),
         QStringLiteral("update RELATORIOR06 set R06_MD5 = ? where R06_NFE = ? and R06_CRO = ? and R06_COO = ?"), 3,
         [=](const L &v) { return PafDigest::md5({v[0], i(v[1]), i(v[2]), i(v[3]), i(v[4]), v[5], v[6]}); }},
        {QStringLiteral("select R07_NFE, R07_CRO, R07_COO, R07_CCF, R07_GNF, R07_NFE, R07_CRO, R07_COO, R07_FPA "
                        "from RELATORIOR07"),
         QStringLiteral("update RELATORIOR07 set R07_MD5 = ? where R07_NFE = ? and R07_CRO = ? and R07_COO = ? "
                        "and R07_FPA = ?"), 4,
         [=](const L &v) { return PafDigest::md5({v[0], i(v[1]), i(v[2]), i(v[3]), i(v[4])}); }},
        {QStringLiteral("select A02_DTE, A02_FPA, A02_TIP, A02_VLR, A02_COD from RELATORIOA02"),
         QStringLiteral("update RELATORIOA02 set A02_MD5 = ? where A02_COD = ?"), 1,
         [=](const L &v) { return PafDigest::md5({v[0], i(v[1]), i(v[2]), valorRestauro(v[3])}); }},
        {QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_DEM, "
                        "PRO_COD from PRODUTO"),
         QStringLiteral("update PRODUTO set PRO_QEM = PRO_QTD, PRO_MD5 = ? where PRO_COD = ?"), 1,
         [=](const L &v) {
             return PafDigest::produto(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8].toDateTime());
         }},
    };
}

QString filtroForma(const QString &forma)
{
    const QString f = forma.trimmed();
    if (f == QLatin1String("1 - DINHEIRO"))
        return QStringLiteral(" and A02_FPA = 1 ");
    if (f == QLatin1String("2 - CHEQUE"))
        return QStringLiteral(" and A02_FPA = 2 ");
    if (f == QLatin1String("3 - CARTAO CREDITO"))
        return QStringLiteral(" and A02_FPA in (10, 11, 12, 30) ");
    if (f == QLatin1String("4 - CARTAO DEBITO"))
        return QStringLiteral(" and A02_FPA in (20, 21, 22) ");
    if (f == QLatin1String("5 - CREDIARIO"))
        return QStringLiteral(" and A02_FPA = 4 ");
    return {};
}

} // namespace

FbTransaction &PafIntegridade::leitura()
{
    return m_transacao.isActive() ? m_transacao : m_transacao.database().readTransaction();
}

bool PafIntegridade::GeraInterrogacaoU1(bool pafNfce)
{
    QStringList codigos{QStringLiteral("PRO")};
    if (!pafNfce)
        codigos << QStringLiteral("R01") << QStringLiteral("R02") << QStringLiteral("R03") << QStringLiteral("R04")
                << QStringLiteral("R05") << QStringLiteral("R06") << QStringLiteral("R07");
    codigos << QStringLiteral("A02") << QStringLiteral("J01") << QStringLiteral("J02");
    if (pafNfce)
        codigos << QStringLiteral("D02") << QStringLiteral("D03") << QStringLiteral("D04");
    FbTransaction &t = leitura();
    for (const QString &c : codigos)
        if (ValorControlePAF(t, c) != ContaRegistrosPAF(t, c))
            return true;
    return false;
}

bool PafIntegridade::GeraInterrogacaoA2(const QDate &mDTE, int mTipo, const QString &mForma)
{
    // The filter is one of the fixed texts above; the day and kind are bound.
    FbStatement st(leitura(), QStringLiteral("select A02_DTE, A02_FPA, A02_TIP, A02_VLR, A02_MD5 from RELATORIOA02 "
                                             "where A02_DTE = ? and A02_TIP = ?")
                                  + filtroForma(mForma));
    st.setParam(0, mDTE);
    st.setParam(1, mTipo);
    st.execute();
    while (st.next()) {
        const QString md5 = PafDigest::md5({st.value(0), st.value(1).toInt(), st.value(2).toInt(), valorRestauro(st.value(3))});
        if (md5 != st.value(4).toString().trimmed())
            return false;
    }
    return true;
}

void PafIntegridade::Restaura()
{
    if (m_transacao.isActive())
        m_transacao.rollback();
    TransactionGuard guarda(m_transacao);
    FbTransaction &t = guarda.transaction();
    for (const TabelaRestauro &tab : tabelas()) {
        QList<QVariantList> linhas;
        {
            FbStatement st(t, tab.select);
            st.execute();
            while (st.next()) {
                QVariantList v;
                for (int c = 0; c < st.columnCount(); ++c)
                    v << st.value(c);
                linhas << v;
            }
        }
        FbStatement up(t, tab.update);
        for (const QVariantList &v : linhas) {
            up.setParam(0, tab.digesto(v));
            for (int k = 0; k < tab.chaves; ++k)
                up.setParam(k + 1, v[v.size() - tab.chaves + k]);
            up.execute();
        }
    }
    for (const char *c : {"R01", "R02", "R03", "R04", "R05", "R06", "R07"})
        RestauraControlePAF(t, QString::fromLatin1(c), false);
    RestauraControlePAF(t, QStringLiteral("A02"), true);
    RestauraControlePAF(t, QStringLiteral("ETQ"), true);
    RestauraControlePAF(t, QStringLiteral("PRO"), true);
    PafDigestNota::Restaura(t);
    // No writer keeps the note counts yet: a missing row is made, or U1 would stay marked.
    RestauraControlePAF(t, QStringLiteral("J01"), true);
    RestauraControlePAF(t, QStringLiteral("J02"), true);
    guarda.commit();
}
