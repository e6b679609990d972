#include <fiscal/ecf/registrocaixa.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>

void RegistroCaixaPaf::RelatorioR01(TClientDataSet &cdsCaixa)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf || !ecf->Ativo())
        return;
    const TArquivoAuxiliar *registro = m_dm.pArquivoAuxiliar();
    const TField *periodo = cdsCaixa.FindField(QStringLiteral("CXA_PER"));
    FbTransaction &escrita = m_dm.writeTransaction();
    PafRegisters paf(escrita, *ecf, registro ? registro->NumeroSerie20() : QString());
    const auto grava = [&] { paf.RelatorioR01(periodo ? periodo->AsInteger() : 0); };
    // On its own transaction the row is one unit of work, and the PAF counters it updates are
    // the other tills' too: a conflict with one of them is tried again. Inside a caller's work
    // a failure is the caller's.
    if (escrita.isActive())
        grava();
    else
        retryOnConflict(escrita, grava);
}

QString recebimentoDaEstacao(const QString &mcx, const QString &serie)
{
    const QString venda = QStringLiteral("select 1 from MOVIMENTO V where V.MOV_DTF = %1.MCX_DTA and V.MOV_PEF = "
                                         "%1.MCX_PER and V.MOV_MCF = %1.MCX_MCX and V.MOV_MOT = 1")
                              .arg(mcx);
    return QStringLiteral("(%1.MCX_TIP in (6, 7) and (exists (%3 and V.MOV_NFE = %2) or (not exists (%3) and not "
                          "exists (select 1 from RELATORIOR06 R where R.R06_MCD = %1.MCX_DTA and R.R06_MCP = "
                          "%1.MCX_PER and R.R06_MCC = %1.MCX_COD and R.R06_NFE <> %2))))")
        .arg(mcx, serie, venda);
}
