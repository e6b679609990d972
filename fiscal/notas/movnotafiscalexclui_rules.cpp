/*
 * Annuls a fiscal note or parts it from its sale. Both actions first reread the note and its
 * MOVIMENTO row, ask for confirmation, write their updates under one commit and read again, so the
 * members match the database afterwards. Anula may also have to cancel the sale or its coupon
 * through the cancellation service, which happens before the note is changed.
 */
#include <fiscal/notas/movnotafiscalexclui_rules.h>

#include <fiscal/ecf/dm_cancelacupom.h>

#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>

namespace {

} // namespace

TMovNotaFiscalExcluiRules::TMovNotaFiscalExcluiRules(FbDatabase &conexao, CouponCancellation *cancelamento, int NFS_COD)
    : m_db(conexao), m_cancelamento(cancelamento), m_nfs(NFS_COD)
{
    Recarrega();
}

// The members are reset before the row is read, so a note that isn't found leaves them empty
// instead of holding old values. With the left join a note without a sale still loads, with m_mov
// 0 and an invalid date.
void TMovNotaFiscalExcluiRules::Recarrega()
{
    FbTransaction t(m_db, true, true);
    FbStatement st(t, QStringLiteral("select NFS_SIT, NFS_ORI, NFS_MOV, MOV_DTF, MOV_PEF, MOV_MCF from NOTAFISCAL "
                                     "left join MOVIMENTO on MOV_COD = NFS_MOV where NFS_COD = ?"));
    st.setParam(0, m_nfs);
    st.execute();
    m_sit.clear();
    m_ori = m_mov = 0;
    m_pef.clear();
    m_mcf.clear();
    m_dtf = QDate();
    if (st.next()) {
        m_sit = st.value(0).toString().trimmed();
        m_ori = st.value(1).toInt();
        m_mov = st.value(2).toInt();
        m_dtf = st.value(3).toDate();
        m_pef = st.value(4).toString().trimmed();
        m_mcf = st.value(5).toString().trimmed();
    }
    st.close();
    t.commit();
}

// The service is demanded at the moment of use, so a note with no coupon or sale to cancel can be
// annulled where none was given.
CouponCancellation &TMovNotaFiscalExcluiRules::cancelamento()
{
    if (!m_cancelamento)
        PDV_SERVICO_AUSENTE("impressora fiscal");
    return *m_cancelamento;
}

// Reads the status in a fresh transaction, so it tests what the cancellation really stored.
bool TMovNotaFiscalExcluiRules::vendaCancelada(int movimento)
{
    FbTransaction t(m_db, true, true);
    FbStatement st(t, QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ?"));
    st.setParam(0, movimento);
    st.execute();
    const bool cancelada = st.next() && st.value(0).toString().trimmed() == QLatin1String("C");
    st.close();
    t.commit();
    return cancelada;
}

// Returns Nada when the user declines or a condition isn't met, a Failure when cancelling the sale
// fails, and Ok after the commit.
Result<TMovNotaFiscalExcluiRules::Fim> TMovNotaFiscalExcluiRules::Anula(const std::function<QString()> &motivoPedido)
{
    Recarrega();
    if (!Ativa() || !Messages::confirm(QStringLiteral("Deseja Anular a Nota Fiscal?")))
        return Fim::Nada;
    bool existe = false, ehVenda = false, comCupom = false;
    {
        FbTransaction t(m_db, true, true);
        FbStatement st(t, QStringLiteral("select MOV_MOT, MOV_SIT, MOV_ECF from MOVIMENTO where MOV_COD = ?"));
        st.setParam(0, m_mov);
        st.execute();
        // Without a sale, existe stays false: no reason is asked for and the service isn't called.
        if (m_mov > 0 && st.next()) {
            existe = true;
            ehVenda = st.value(0).toInt() == 1;
            // A coupon counts when the sale has status 'S' and MOV_ECF is neither null nor blank.
            comCupom = st.value(1).toString().trimmed() == QLatin1String("S") && !st.isNull(2)
                       && !st.value(2).toString().trimmed().isEmpty();
        }
        st.close();
        t.commit();
    }
    QString motivo;
    if (existe) {
        // A missing callback counts as an empty reason, which stops the annulment before anything
        // is changed.
        motivo = motivoPedido ? motivoPedido() : QString();
        if (motivo.trimmed().isEmpty()) {
            Messages::information(QStringLiteral("Obrigatório informar o motivo do cancelamento!"));
            return Fim::Nada;
        }
    }
    int cupom = 0;
    if (existe && comCupom) {
        // Asked before any change; 0 ends the annulment. The number returned is kept, since the
        // confirmation and the check after it both work with it.
        cupom = cancelamento().PodeCancelarCupom(false, m_mov);
        if (cupom == 0)
            return Fim::Nada;
    }
    // The sale goes first: a note annulled over a sale that stayed would leave the sale without
    // its document and the shop's books out of step.
    if (existe && ehVenda && m_ori > 1) {
        QString falha;
        try {
            if (comCupom) {
                cancelamento().ConfirmaCancelaMentoCupomFiscal(m_nfs, motivo, cupom, 0);
                // The confirmation's outcome is judged by rereading the sale, which must now have
                // status 'C'.
                if (!vendaCancelada(cupom))
                    falha = QStringLiteral("O cupom fiscal da venda não foi cancelado.");
            } else if (!cancelamento().CancelaMovimento(motivo, m_mov)) {
                falha = QStringLiteral("A venda não foi cancelada.");
            }
        } catch (const std::exception &) {
            falha = errorText();
        }
        // Leaves before the note's transaction is opened, so the note keeps its status and its
        // link to the sale.
        if (!falha.isEmpty())
            return Failure(falha);
    }
    // Note, items and sale change under one commit. m_mov still holds the sale read at the start,
    // although the first update clears NFS_MOV, and that is how the last one finds its row;
    // reloading earlier would lose it.
    TransactionGuard g(m_db);
    Sql::executa(g.transaction(),
                 QStringLiteral("update NOTAFISCAL set NFS_SIT = 'I', NFS_MOV = null where NFS_COD = ?"), {m_nfs});
    Sql::executa(g.transaction(), QStringLiteral("update NOTAFISCALITENS set NFI_ETQ = 'N' where NFI_NFS = ?"),
                 {m_nfs});
    if (m_mov > 0)
        Sql::executa(g.transaction(), QStringLiteral("update MOVIMENTO set MOV_NTF = null where MOV_COD = ?"), {m_mov});
    g.commit();
    Recarrega();
    return Fim::Ok;
}

TMovNotaFiscalExcluiRules::Fim TMovNotaFiscalExcluiRules::Desvincula()
{
    Recarrega();
    if (!Messages::confirm(QStringLiteral("Deseja Desvincular a Nota Fiscal?")))
        return Fim::Nada;
    TransactionGuard g(m_db);
    // For origins 2 and 3 the link is undone by date, MOV_PEF and MOV_MCF, not by sale code, so
    // several rows can be released at once. An invalid date, as when the sale isn't found, skips
    // both updates, and just the note's own link is cleared below.
    if ((m_ori == 2 || m_ori == 3) && m_dtf.isValid()) {
        Sql::executa(
            g.transaction(),
            QStringLiteral("update RECEBER set REC_NTF = null where REC_DTA = ? and REC_PER = ? and REC_MCX = ?"),
            {m_dtf, m_pef.toInt(), m_mcf.toInt()});
        Sql::executa(
            g.transaction(),
            QStringLiteral("update MOVIMENTO set MOV_NTF = null where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ?"),
            {m_dtf, m_pef, m_mcf});
    }
    Sql::executa(g.transaction(), QStringLiteral("update NOTAFISCAL set NFS_MOV = null where NFS_COD = ?"), {m_nfs});
    g.commit();
    Recarrega();
    return Fim::Ok;
}
