/*
 * Stamps the whole PRODUTO table for the day: it reads the rows into memory, then runs one update
 * per product and commits at the end through the transaction guard. Each row's digest is
 * recomputed before its date changes, and the result picks one of two updates, with or without a
 * new digest. Progress goes out through the optional callback.
 */
#include "movestoquediario_rules.h"

#include "dm_relatoriospaf.h"

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QList>
#include <QtCore/QVariant>

namespace {

// The fields are filled by position from the select in MontaEstoque, so both orders must change
// together.
struct ProdutoEstoque {
    QVariant cod, ccp, ces, cfi, nom, tri, icm, vlr, qtd;
    QDateTime dem;
    QString md5;
};

} // namespace

int EstoqueDiario::MontaEstoque(const QDateTime &dataHoraECF, const std::function<void(int, int)> &progresso)
{
    TransactionGuard guarda(m_transacao);
    FbTransaction &t = guarda.transaction();
    // Read whole first: one update per product follows on the same transaction.
    QList<ProdutoEstoque> produtos;
    {
        FbStatement st(t, QStringLiteral("select PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, "
                                         "PRO_VLR, PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO"));
        st.execute();
        while (st.next())
            produtos.append({st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                             st.value(6), st.value(7), st.value(8), st.value(9).toDateTime(),
                             st.value(10).toString().trimmed()});
    }
    const int total = int(produtos.size());
    if (progresso)
        progresso(0, total);
    FbStatement intacto(t, QStringLiteral("update PRODUTO set PRO_DEM = ?, PRO_QEM = PRO_QTD, PRO_MD5 = ? "
                                          "where PRO_COD = ?"));
    FbStatement alterado(t, QStringLiteral("update PRODUTO set PRO_DEM = ?, PRO_QEM = PRO_QTD where PRO_COD = ?"));
    int feitos = 0;
    for (const ProdutoEstoque &p : produtos) {
        // Computed with the old PRO_DEM, since the date is part of the digest; the new date would
        // not match an intact row.
        const QString atual = PafDigest::produto(p.ccp, p.ces, p.cfi, p.nom, p.tri, p.icm, p.vlr, p.qtd, p.dem);
        // A product with no stored digest takes the other branch, so it is stamped but gets no
        // digest here.
        if (!p.md5.isEmpty() && atual == p.md5) {
            intacto.setParam(0, dataHoraECF);
            intacto.setParam(1, PafDigest::produto(p.ccp, p.ces, p.cfi, p.nom, p.tri, p.icm, p.vlr, p.qtd, dataHoraECF));
            intacto.setParam(2, p.cod);
            intacto.execute();
        } else {
            alterado.setParam(0, dataHoraECF);
            alterado.setParam(1, p.cod);
            alterado.execute();
        }
        ++feitos;
        if (progresso)
            progresso(feitos, total);
    }
    // An exception in the loop leaves before this line, so a half-stamped table is not committed
    // here.
    guarda.commit();
    return feitos;
}
