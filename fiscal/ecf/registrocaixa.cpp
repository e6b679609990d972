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
