/*
 * Closes the fiscal day: checks the auxiliary file, asks the operator, then writes the report rows
 * and has the printer issue the Z inside one database transaction. The rows go in before the print
 * and are committed only after it, so a printer failure undoes them. User input stays blocked from
 * the last question until the commit or the rollback. The view is called at the end, to generate
 * the register file of the closed period and refresh its state.
 */
#include "reducaoz_rules.h"
#include <platform/relogio.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/transactionguard.h>
#include <platform/ecf/pdvecf.h>

namespace {

// Text that is not a whole number gives 0, so "0041" becomes 41 and an empty text becomes 0.
int numeroDoTexto(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

ReducaoZRules::TVisao::~TVisao() = default;

ReducaoZRules::ReducaoZRules(FbTransaction &transacao, TPdvECF &ecf, PafAuxiliaryFile &auxiliar,
                             TArquivoAuxiliar &registro, int pImpECF, TVisao &visao)
    : m_transacao(transacao), m_ecf(ecf), m_auxiliar(auxiliar), m_registro(registro), m_modelo(pImpECF),
      m_visao(visao)
{
}

bool ReducaoZRules::MenRZClick()
{
    m_periodo = QDate();
    if (!m_auxiliar.VerificaNumSerie() || !m_auxiliar.VerificaGrandeTotal())
        return false;
    m_registro = m_auxiliar.ArquivoAuxiliar(1, Currency());
    if (!m_registro.Ok)
        return false;
    const QString serie = m_registro.NumeroSerie20();
    PafRegisters registros(m_transacao, m_ecf, serie);
    registros.setModeloImpressora(m_modelo);
    registros.GravaUltimaReducaoZ();

    const QDate hoje = Relogio::hoje();
    // The question about a day without movement is asked only when the printer's movement date is
    // today; with another date the run goes straight to the print question.
    if (m_ecf.DataMovimento() == hoje) {
        FbTransaction &leitura = m_transacao.isActive() ? m_transacao : m_transacao.database().readTransaction();
        FbStatement st(leitura, QStringLiteral("select first 1 MOV_COD from MOVIMENTO where MOV_MOT = 1 and MOV_DTE = ?"));
        st.setParam(0, hoje);
        st.execute();
        if (!st.next()
            && !Messages::confirm(QStringLiteral("Nenhuma movimentação referente ao dia ")
                                  + hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", deseja continuar?")))
            return false;
    }
    if (!Messages::confirm(QStringLiteral("Deseja imprimir a Redução Z (RZ)?")))
        return false;

    BloqueiaEntradaUsuario(true);
    QDate periodo;
    try {
        // Pending work on the shared transaction is dropped first, so the commit below covers this
        // reduction alone.
        if (m_transacao.isActive())
            m_transacao.rollback();
        TransactionGuard guarda(m_transacao);
        FbTransaction &t = guarda.transaction();
        {
            FbStatement st(t, QStringLiteral("select first 1 R01_DTI from RELATORIOR01 where R01_NFE = ? and R01_DTF is null"));
            st.setParam(0, serie);
            st.execute();
            if (st.next())
                periodo = st.value(0).toDate();
        }
        {
            FbStatement st(t, QStringLiteral("update RELATORIOR01 set R01_DTF = ? where R01_NFE = ? and R01_DTI = ?"));
            st.setParam(0, hoje);
            st.setParam(1, serie);
            // With no open period the parameter is a typed null, and since SQL equality with null
            // is never true, the update touches no row.
            st.setParam(2, periodo.isValid() ? QVariant(periodo) : QVariant(QMetaType::fromType<QDate>()));
            st.execute();
        }
        registros.RelatorioR02();
        registros.RelatorioR03();
        int crz = 0;
        int cro = 0;
        if (m_modelo == 13 && m_ecf.SubModeloECF().toUpper().startsWith(QStringLiteral("MP-4200"))) {
            // The counter is read before the print, hence the + 1: with "0123" on the printer the
            // coming reduction is 124. For other printers crz stays 0 and the update after the
            // print is skipped.
            crz = numeroDoTexto(m_ecf.NumCRZ()) + 1;
            cro = numeroDoTexto(m_ecf.NumCRO());
        }
        const int tempo = m_ecf.TimeOut();
        m_ecf.SetTimeOut(300);
        try {
            if (m_modelo == 10)
                m_ecf.ReducaoZ();
            else
                m_ecf.ReducaoZ(Relogio::agora());
        } catch (...) {
            m_ecf.SetTimeOut(tempo);
            try {
                m_ecf.CorrigeEstadoErro(true);
            } catch (const std::exception &) {
                // The Z's own failure is the one the operator must read.
            }
            throw;
        }
        m_ecf.SetTimeOut(tempo);
        if (crz > 0)
            registros.RelatorioR03UpdateAliquota(crz, cro);
        guarda.commit();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        if (m_transacao.isActive())
            m_transacao.rollback();
        throw;
    }
    BloqueiaEntradaUsuario(false);
    // Set only after the commit, so a refused or failed run leaves it null.
    m_periodo = periodo;
    // The file of the closed period is made after the commit.
    m_visao.GeraRegistrosPAFECF(QString(), periodo, periodo);
    m_visao.AtualizaEstado();
    return true;
}
